#pragma once

// Lets the user choose one file from disk.

#include "platform/platform_export.h"

#include <QCoroTask>
#include <QString>

#include <optional>

enum class PickedFileKind { Pdf, Picture, Video };

class QUENLO_PLATFORM_EXPORT FilePicker
{
public:
    virtual ~FilePicker();
    // The chosen file's path, absent when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> pickFile(PickedFileKind kind) = 0;
};
