/*
 * Copies a file into a local media folder under a given name, and deletes named files from that
 * folder. The upload streams the source in fixed-size chunks into a QSaveFile, checks the shared
 * cancel flag before each chunk and reports progress after each, and commits only once the whole
 * source is written. Both functions report failure as text: the upload as a TransferOutcome with
 * status and description, the deletion as a message that is empty on success.
 */
#include "core/services/media_store_backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Size of each read and write; it bounds memory per upload whatever the file's size, and sets how
// often cancel is checked and progress reported.
constexpr qint64 kChunk = 256 * 1024;

bool folderExists(const QString &dir)
{
    return QFileInfo(dir).isDir();
}

} // namespace

TransferOutcome localbackend::upload(const QString &dir, const QString &localFile, const QString &name,
                                     const std::atomic_bool *cancelled, const WorkerProgress &progress)
{
    if (!folderExists(dir))
        return {TransferStatus::Failed, u"The media folder %1 does not exist."_s.arg(dir)};
    QFile source(localFile);
    if (!source.open(QIODevice::ReadOnly))
        return {TransferStatus::Failed, u"Cannot read %1: %2"_s.arg(localFile, source.errorString())};

    // Written beside the target and renamed at the end: a failed copy leaves
    // neither a partial file nor a damaged older one.
    QSaveFile target(QDir(dir).filePath(name));
    if (!target.open(QIODevice::WriteOnly))
        return {TransferStatus::Failed, u"Cannot write %1: %2"_s.arg(name, target.errorString())};

    // Taken once at the start; if the source grows while it is read, sent can pass total, so
    // reports are capped: total 1000 and sent 1200 reports 1000 of 1000.
    const qint64 total = source.size();
    qint64 sent = 0;
    if (progress)
        progress(0, total);
    QByteArray buffer(static_cast<qsizetype>(kChunk), Qt::Uninitialized);
    while (true) {
        // Checked before every chunk, so a cancel takes effect within one chunk's read and write.
        if (cancelled && cancelled->load()) {
            target.cancelWriting();
            return {TransferStatus::Cancelled, u"The upload was cancelled."_s};
        }
        const qint64 read = source.read(buffer.data(), kChunk);
        if (read < 0) {
            target.cancelWriting();
            return {TransferStatus::Failed, u"Cannot read %1: %2"_s.arg(localFile, source.errorString())};
        }
        // End of the source; an empty source writes nothing and commits an empty file.
        if (read == 0)
            break;
        if (target.write(buffer.constData(), read) != read) {
            // Read before cancelWriting, which replaces the error text with its own.
            const QString reason = target.errorString();
            target.cancelWriting();
            return {TransferStatus::Failed, u"Cannot write %1: %2"_s.arg(name, reason)};
        }
        sent += read;
        if (progress)
            progress(std::min(sent, total), total);
    }
    // Renames the written file onto the name, replacing any file there; on failure the older file
    // stays as it was.
    if (!target.commit())
        return {TransferStatus::Failed, u"Cannot write %1: %2"_s.arg(name, target.errorString())};
    return {TransferStatus::Done, {}};
}

QString localbackend::deleteFiles(const QString &dir, const QStringList &names)
{
    if (!folderExists(dir))
        return u"The media folder %1 does not exist."_s.arg(dir);
    // Stops at the first failure, leaving the earlier names already removed; a missing file counts
    // as a failure, not as done.
    for (const QString &name : names) {
        QFile file(QDir(dir).filePath(name));
        if (!file.exists())
            return u"Cannot delete %1: no such file"_s.arg(name);
        if (!file.remove())
            return u"Cannot delete %1: %2"_s.arg(name, file.errorString());
    }
    return {};
}
