#pragma once

// Where the user's documents live; downloads are kept there.

#include <QString>

class DocumentsFolder
{
public:
    virtual ~DocumentsFolder() = default;
    virtual QString documentsPath() const = 0;
};
