/*
 * Fetches the users export from the service as UTF-8 bytes, then offers them for saving through
 * the platform's share service. fetch() turns a missing transport or a refusal into a failed
 * Result, and an accepted reply without a document into an empty one. save() writes the bytes to a
 * temporary file, shares that file under fileName() and turns write or sharing errors into
 * failures.
 */
#include "ui/admin/users_export.h"

#include "core/log.h"
#include "core/models/user_model.h"
#include "platform/platform_registry.h"
#include "platform/share_service.h"

#include <QDir>
#include <QTemporaryFile>

#include <exception>

using namespace Qt::StringLiterals;

QCoro::Task<Result<QByteArray>> UsersExport::fetch()
{
    QCoro::Task<RespModel<QString>> pending = UserModel{}.export_();
    const RespModel<QString> reply = co_await pending;
    // A reply that never arrived fails with its transport error before the message is looked at.
    if (reply.transportFailure)
        co_return Result<QByteArray>::failure(*reply.transportFailure);
    // A successful reply may carry no document at all; anything else without one was refused.
    if (!reply.details && reply.message != u"Success"_s)
        co_return Result<QByteArray>::failure(reply.message.isEmpty() ? u"the service refused"_s
                                                                      : reply.message);
    co_return reply.details.value_or(QString()).toUtf8();
}

QCoro::Task<Result<void>> UsersExport::save(QByteArray document)
{
    ShareService *share = PlatformRegistry::shareService();
    if (!share)
        co_return Result<void>::failure(u"saving files is not available here"_s);
    // The desktop copies from a file; this one goes when the copy is made or refused.
    QTemporaryFile file(QDir::temp().filePath(u"quenlo-users-XXXXXX.csv"_s));
    // A short write counts as a failure too; the checks stop at the first failing step, so
    // errorString() describes that step.
    if (!file.open() || file.write(document) != document.size() || !file.flush()) {
        Log::error(u"The exported users could not be written: "_s + file.errorString());
        co_return Result<void>::failure(file.errorString());
    }
    // Closing releases the handle, but QTemporaryFile keeps the file on disk until the object is
    // destroyed at the end of this coroutine, after the share is done.
    file.close();
    try {
        QCoro::Task<void> saving = share->shareFile(file.fileName(), fileName());
        co_await saving;
    } catch (const std::exception &error) {
        // An exception from the share service becomes a failed Result carrying its text instead of
        // leaving the coroutine.
        co_return Result<void>::failure(QString::fromUtf8(error.what()));
    }
    co_return Result<void>::success();
}
