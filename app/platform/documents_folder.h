#pragma once

// Where the user's documents live; downloads are kept there.

#include "platform/platform_export.h"

#include <QString>

class QUENLO_PLATFORM_EXPORT DocumentsFolder
{
public:
    virtual ~DocumentsFolder();
    virtual QString documentsPath() const = 0;
};
