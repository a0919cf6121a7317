/*
 * Offers the desktop's open-file dialog as a coroutine. pickFile builds a window-modal dialog that
 * starts in the documents folder and is filtered by nameFilters for the kind. It then suspends
 * until the dialog finishes and yields the chosen path, or nothing.
 */
#include "plugins/desktop_file_picker.h"

#include <QCoroSignal>
#include <QFileDialog>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

DesktopFilePicker::DesktopFilePicker(QWidget *window) : m_window(window) {}

QStringList DesktopFilePicker::nameFilters(PickedFileKind kind)
{
    switch (kind) {
    case PickedFileKind::Pdf:
        return {u"PDF documents (*.pdf *.PDF)"_s};
    case PickedFileKind::Picture:
        return {u"Pictures (*.png *.jpg *.jpeg *.webp *.gif *.bmp *.PNG *.JPG *.JPEG)"_s};
    case PickedFileKind::Video:
        return {u"Videos (*.mp4 *.m4v *.mkv *.webm *.mov *.avi *.MP4 *.MOV)"_s};
    }
    return {};
}

QCoro::Task<std::optional<QString>> DesktopFilePicker::pickFile(PickedFileKind kind)
{
    auto *dialog = new QFileDialog(m_window, u"Choose a file"_s,
                                   QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // The dialog deletes itself once closed, so after the wait it is read only through the
    // QPointer guard.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(nameFilters(kind));
    QPointer<QFileDialog> guard(dialog);
    dialog->open();
    const int result = co_await qCoro(dialog, &QFileDialog::finished);
    // Cancelling, a dialog already gone, or an empty selection all yield std::nullopt.
    if (result != QDialog::Accepted || !guard || guard->selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return guard->selectedFiles().constFirst();
}
