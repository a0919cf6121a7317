#pragma once

// Lets the user choose one file from disk.

#include <QString>

#include <QCoroTask>

#include <optional>

enum class PickedFileKind { Pdf, Picture, Video };

class FilePicker
{
public:
    virtual ~FilePicker() = default;
    // The chosen file's path, absent when the user cancelled.
    virtual QCoro::Task<std::optional<QString>> pickFile(PickedFileKind kind) = 0;
};
