#pragma once

// Chooses one file with the desktop's file dialog, filtered by kind. The
// dialog is window-modal and the event loop keeps running meanwhile.

#include "platform/file_picker.h"

#include <QPointer>
#include <QStringList>

class QWidget;

class DesktopFilePicker : public FilePicker
{
public:
    explicit DesktopFilePicker(QWidget *window);

    static QStringList nameFilters(PickedFileKind kind);
    QCoro::Task<std::optional<QString>> pickFile(PickedFileKind kind) override;

private:
    QPointer<QWidget> m_window;
};
