#include "core/services/download_service.h"

#include "core/log.h"
#include "core/net/network_policy.h"
#include "core/net/reply_watchdog.h"
#include "core/services/off_thread.h"
#include "core/services/shared_preferences_services.h"
#include "platform/documents_folder.h"
#include "platform/platform_registry.h"
#include "platform/web_address.h"

#include <QCoroNetworkReply>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using ReplyPtr = std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)>;

// Short sentences for a toast. The link never appears: it may carry
// parameters that have no place in a log or on screen.
QString describeFailure(const QNetworkReply &reply, bool stalled)
{
    if (stalled)
        return u"The download stalled and was stopped."_s;
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300)
        return u"The server answered %1."_s.arg(status);
    switch (reply.error()) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ConnectionRefusedError:
        return u"The server could not be reached."_s;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return u"The download stalled and was stopped."_s;
    case QNetworkReply::SslHandshakeFailedError:
        return u"The server's identity could not be verified."_s;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return u"The link redirects too often or to an insecure address."_s;
    default:
        return u"The download was interrupted."_s;
    }
}

} // namespace

// Keeps `downloading` set while any transfer runs, and clears it on every way
// out of one (success, failure, or the task being dropped).
class DownloadService::Running
{
public:
    explicit Running(DownloadService *service) : m_service(service)
    {
        ++service->m_running;
        service->setDownloading(true);
    }
    ~Running()
    {
        if (!m_service)
            return;
        if (--m_service->m_running == 0)
            m_service->setDownloading(false);
    }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    QPointer<DownloadService> m_service;
};

DownloadService::DownloadService(QObject *parent)
    : QObject(parent)
    , m_transferClient(new QNetworkAccessManager(this))
{}

DownloadService::~DownloadService() = default;

void DownloadService::setReceivedBytes(qint64 value)
{
    if (m_receivedBytes == value)
        return;
    m_receivedBytes = value;
    Q_EMIT receivedBytesChanged(value);
}

void DownloadService::setTotalBytes(qint64 value)
{
    if (m_totalBytes == value)
        return;
    m_totalBytes = value;
    Q_EMIT totalBytesChanged(value);
}

void DownloadService::setProgress(double value)
{
    if (m_progress == value)
        return;
    m_progress = value;
    Q_EMIT progressChanged(value);
}

void DownloadService::setDownloading(bool value)
{
    if (m_downloading == value)
        return;
    m_downloading = value;
    Q_EMIT downloadingChanged(value);
}

void DownloadService::onProgress(qint64 received, qint64 total)
{
    // A server that announces no size reports -1: the bar then waits at its
    // last value until the transfer ends.
    if (total == -1)
        return;
    setTotalBytes(total);
    setProgress(total > 0 ? std::clamp(double(received) / double(total), 0.0, 1.0) : 0.0);
    setReceivedBytes(received);
}

QList<DownloadModel> DownloadService::getDownloads() const
{
    return DownloadModel::decodeList(SharedPreferencesServices::downloadedNotes());
}

std::optional<DownloadModel> DownloadService::getDownload(const QString &link) const
{
    const QList<DownloadModel> downloads = getDownloads();
    const auto it = std::find_if(downloads.cbegin(), downloads.cend(),
                                 [&link](const DownloadModel &entry) { return entry.url() == link; });
    if (it == downloads.cend())
        return std::nullopt;
    return *it;
}

bool DownloadService::isDownloaded(const QString &link) const
{
    return getDownload(link).has_value();
}

Result<void> DownloadService::storeIndex(const QList<DownloadModel> &downloads)
{
    // The store writes through a temporary file and renames it, so the index
    // on disk is always either the old list or the new one.
    SharedPreferencesServices::setDownloadedNotes(DownloadModel::encodeList(downloads));
    if (SharedPreferencesServices::prefs().status() != QSettings::NoError)
        return Result<void>::failure(u"The list of downloads could not be saved."_s);
    return {};
}

QCoro::Task<Result<void>> DownloadService::saveDownloads(QList<DownloadModel> downloads)
{
    co_return storeIndex(downloads);
}

QString DownloadService::documentsPath() const
{
    if (const DocumentsFolder *folder = PlatformRegistry::documentsFolder()) {
        QString path = folder->documentsPath();
        if (!path.isEmpty())
            return path;
    }
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QCoro::Task<QString> DownloadService::getDownloadDirPath() const
{
    co_return documentsPath();
}

QString DownloadService::fileNameFor(const QString &link)
{
    const QUrl url(link, QUrl::TolerantMode);
    const QString lastSegment = url.path(QUrl::FullyEncoded).section(u'/', -1);
    QString name = QUrl::fromPercentEncoding(lastSegment.toUtf8());
    // A decoded separator ("..%2F..%2Fx") would lead out of the folder: only
    // what follows the last one is a name.
    name = name.section(u'/', -1).section(u'\\', -1);
    if (name.isEmpty() || name == u"."_s || name == u".."_s || name.contains(QChar(u'\0')))
        return {};
    return name;
}

QCoro::Task<Result<QString>> DownloadService::downloadFile(DownloadRequest request)
{
    Running running(this);

    QCoro::Task<Result<QString>> validating = validate(request);
    const Result<QString> path = co_await validating;
    if (!path)
        co_return path;

    setProgress(0.0);
    setTotalBytes(1);

    // Written under a temporary name and renamed on commit, so a failed
    // transfer never leaves a partial file, nor spoils an earlier download.
    QSaveFile file(path.value());
    if (!file.open(QIODevice::WriteOnly)) {
        Log::warning(u"Download failed: the file could not be opened: "_s + file.errorString());
        co_return Result<QString>::failure(u"The file could not be written: "_s + file.errorString());
    }
    QCoro::Task<Result<void>> transferring = transfer(QUrl(request.url, QUrl::TolerantMode), &file);
    const Result<void> transferred = co_await transferring;
    if (!transferred) {
        file.cancelWriting();
        co_return Result<QString>::failure(transferred.error());
    }
    QCoro::Task<Result<void>> committing = commit(&file);
    const Result<void> committed = co_await committing;
    if (!committed)
        co_return Result<QString>::failure(committed.error());

    const Result<void> indexed = index(request, path.value());
    if (!indexed)
        co_return Result<QString>::failure(indexed.error());
    Log::info(u"Download saved as "_s + QFileInfo(path.value()).fileName());
    co_return path;
}

QCoro::Task<Result<QString>> DownloadService::validate(DownloadRequest request)
{
    // Only the web: a "file:" or other link would copy whatever it names on
    // this computer into the documents folder.
    if (!isWebAddress(QUrl(request.url, QUrl::TolerantMode))) {
        Log::warning(u"Download refused: not a web address"_s);
        co_return Result<QString>::failure(u"Only web links (http or https) can be downloaded."_s);
    }
    const QString name = fileNameFor(request.url);
    if (name.isEmpty()) {
        Log::warning(u"Download refused: the link names no file"_s);
        co_return Result<QString>::failure(u"This link has no file name to save it under."_s);
    }
    QCoro::Task<QString> dirTask = getDownloadDirPath();
    const QString dir = co_await dirTask;
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
        Log::warning(u"Download refused: no documents folder"_s);
        co_return Result<QString>::failure(u"The documents folder is not available."_s);
    }
    co_return Result<QString>::success(dir + u'/' + name);
}

QCoro::Task<Result<void>> DownloadService::transfer(QUrl url, QSaveFile *file)
{
    const NetworkPolicy::Limits &limits = NetworkPolicy::limits();
    QNetworkRequest req(url);
    NetworkPolicy::prepare(req, limits.readTimeout);
    // The file is kept exactly as served, and a known length can be checked.
    req.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));

    ReplyPtr reply(m_transferClient->get(req), [](QNetworkReply *r) { r->deleteLater(); });
    reply->setReadBufferSize(kReadBufferBytes);
    // A peer that trickles a byte now and then never trips the read time-out.
    const ReplyWatchdog *stall =
        ReplyWatchdog::withLeastProgress(reply.get(), limits.stallPeriod, limits.stallBytes);

    qint64 written = 0;
    QString writeError;
    QByteArray buffer(kReadBufferBytes, Qt::Uninitialized);
    auto drain = [file, &written, &writeError, &buffer, r = reply.get()] {
        while (writeError.isEmpty() && r->bytesAvailable() > 0) {
            const qint64 n = r->read(buffer.data(), buffer.size());
            if (n <= 0)
                return;
            if (file->write(buffer.constData(), n) != n) {
                writeError = file->errorString();
                r->abort(); // last: the awaiting code may run from inside abort()
                return;
            }
            written += n;
        }
    };
    connect(reply.get(), &QNetworkReply::readyRead, this, drain);
    connect(reply.get(), &QNetworkReply::downloadProgress, this, &DownloadService::onProgress);

    if (!reply->isFinished())
        co_await reply.get();
    drain();
    // The handlers refer to this frame; the reply outlives it until deleteLater runs.
    disconnect(reply.get(), nullptr, this, nullptr);

    QString error;
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!writeError.isEmpty())
        error = u"The file could not be written: "_s + writeError;
    else if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299)
        error = describeFailure(*reply, stall->fired());
    else if (announced.isValid() && announced.toLongLong() != written)
        error = u"The download was interrupted."_s;
    if (error.isEmpty())
        co_return Result<void>::success();
    Log::warning(u"Download failed (network error %1, status %2) from %3: "_s.arg(int(reply->error()))
                     .arg(status)
                     .arg(NetworkPolicy::loggable(url))
                 + error);
    co_return Result<void>::failure(error);
}

QCoro::Task<Result<void>> DownloadService::commit(QSaveFile *file)
{
    // Committing flushes the whole file to disk, which can take a while for a
    // large one: it runs off the UI thread.
    OffThread<bool> committing(
        this, [file] { return file->commit(); }, [](const QString &) { return false; });
    if (!co_await committing)
        co_return Result<void>::failure(u"The file could not be written: "_s + file->errorString());
    co_return Result<void>::success();
}

Result<void> DownloadService::index(const DownloadRequest &request, const QString &path)
{
    // Read, replace and store with no pause in between, so transfers that end
    // at different times never drop each other's entries.
    QList<DownloadModel> downloads = getDownloads();
    downloads.removeIf([&path](const DownloadModel &entry) { return entry.path() == path; });
    downloads.append(DownloadModel(path, request.course, request.department, request.subject,
                                   request.semester, request.chapter, request.note, request.url));
    return storeIndex(downloads);
}

QCoro::Task<Result<void>> DownloadService::deleteFile(QString path)
{
    QList<DownloadModel> downloads = getDownloads();
    const auto it = std::find_if(downloads.cbegin(), downloads.cend(),
                                 [&path](const DownloadModel &entry) { return entry.path() == path; });
    if (it == downloads.cend())
        co_return Result<void>::failure(u"File not found"_s);

    // A file removed outside the application is skipped; one that exists but
    // cannot be removed keeps its entry, so the user can try again.
    QFile file(it->path());
    if (file.exists() && !file.remove())
        co_return Result<void>::failure(u"The file could not be deleted: "_s + file.errorString());

    downloads.removeIf([&path](const DownloadModel &entry) { return entry.path() == path; });
    co_return storeIndex(downloads);
}
