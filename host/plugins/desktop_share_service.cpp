/*
 * Shares on the desktop by saving a copy of a file or putting text on the clipboard. shareFile
 * opens a save dialog in the documents folder, awaits its finished signal, then copies on a worker
 * thread through copyFile and awaits the result, so the interface stays responsive. Both ways
 * report through notify, which puts a short-lived label over the window, removing any notice it
 * shows already.
 */
#include "plugins/desktop_share_service.h"

#include "platform/platform_error.h"

#include <QApplication>
#include <QClipboard>
#include <QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Copies through a temporary file that replaces the target only when complete.
QString copyFile(const QString &from, const QString &to)
{
    // Returns an empty string on success and the failing file's error text otherwise.
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return target.errorString();
    // A 256 KiB buffer on the stack of the thread that runs the copy.
    char buffer[256 * 1024];
    for (;;) {
        const qint64 n = source.read(buffer, sizeof buffer);
        if (n < 0)
            return source.errorString();
        if (n == 0)
            break;
        // A short write counts as a failure; returning before commit leaves the target as it was.
        if (target.write(buffer, n) != n)
            return target.errorString();
    }
    if (!target.commit())
        return target.errorString();
    return {};
}
} // namespace

DesktopShareService::DesktopShareService(QWidget *window) : m_window(window) {}

QCoro::Task<void> DesktopShareService::shareFile(QString path, QString suggestedName)
{
    // A missing path or a directory throws before any dialog opens.
    if (!QFileInfo(path).isFile())
        throw PlatformError("the file to share does not exist");
    // The suggested name is a name only: it never leaves the chosen folder.
    const QString name = QFileInfo(suggestedName.isEmpty() ? path : suggestedName).fileName();
    auto *dialog = new QFileDialog(
        m_window, u"Save a copy"_s,
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name));
    // The dialog deletes itself once closed, so the guard is checked before selectedFiles is read.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    QPointer<QFileDialog> guard(dialog);
    dialog->open();
    // The coroutine waits here for the dialog's result code.
    const int result = co_await qCoro(dialog, &QFileDialog::finished);
    if (result != QDialog::Accepted || !guard || guard->selectedFiles().isEmpty())
        co_return;
    const QString target = guard->selectedFiles().constFirst();
    // Choosing the source file itself ends with no copy and no notice.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
        co_return;
    // The watcher lives in the coroutine frame and so outlasts the await below.
    QFutureWatcher<QString> watcher;
    // The copy runs on Qt's global thread pool.
    watcher.setFuture(QtConcurrent::run(copyFile, path, target));
    co_await qCoro(&watcher, &QFutureWatcher<QString>::finished);
    const QString error = watcher.result();
    if (!error.isEmpty()) {
        // A failure is both shown to the user and thrown to the caller.
        notify(u"The copy was not saved: "_s + error);
        throw PlatformError(QString(u"the copy was not saved: "_s + error).toStdString());
    }
    notify(u"Saved a copy as "_s + QFileInfo(target).fileName());
}

QCoro::Task<void> DesktopShareService::shareText(QString text)
{
    QApplication::clipboard()->setText(text);
    notify(u"Copied to the clipboard"_s);
    co_return;
}

void DesktopShareService::notify(const QString &message)
{
    if (!m_window)
        return;
    // Replaces the earlier notice instead of stacking them.
    delete m_notice;
    auto *notice = new QLabel(message, m_window);
    notice->setObjectName(u"shareNotice"_s);
    notice->setAttribute(Qt::WA_TransparentForMouseEvents);
    notice->setStyleSheet(u"QLabel { background: rgba(23, 31, 46, 235); color: white; border-radius: 8px;"
                          " padding: 10px 18px; font-size: 14px; }"_s);
    notice->adjustSize();
    // One line when it fits; a long file name wraps within the window.
    const int widest = std::max(200, m_window->width() - 48);
    if (notice->width() > widest) {
        notice->setWordWrap(true);
        notice->setFixedWidth(widest);
        notice->adjustSize();
    }
    // Centred across the window, 72 pixels above its bottom edge.
    notice->move((m_window->width() - notice->width()) / 2, m_window->height() - notice->height() - 72);
    notice->show();
    notice->raise();
    // The timer uses the notice as its context, so a notice already deleted by a newer one is not
    // deleted again.
    QTimer::singleShot(kNoticeMs, notice, &QObject::deleteLater);
    m_notice = notice;
}
