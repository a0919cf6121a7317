#pragma once

// The user's documents folder, made when missing.

#include "platform/documents_folder.h"

class DesktopDocumentsFolder : public DocumentsFolder
{
public:
    QString documentsPath() const override;
};
