#include "core/services/download_service.h"

#include "core/log.h"
#include "platform/documents_folder.h"
#include "platform/platform_registry.h"
#include "core/services/off_thread.h"
#include "core/services/shared_preferences_services.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <QCoroNetworkReply>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kMaxRedirects = 5;
// Restarts whenever bytes move, so only a stalled transfer hits it.
constexpr int kStallTimeoutMs = 60 * 1000;

using ReplyPtr = std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)>;

// Short sentences for a toast. The link never appears: it may carry
// parameters that have no place in a log or on screen.
QString describeFailure(const QNetworkReply &reply)
{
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
    case QNetworkReply::ProtocolUnknownError:
        return u"The link cannot be downloaded."_s;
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
    explicit Running(DownloadService *service)
        : m_service(service)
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
{
}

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

QString DownloadService::storeIndex(const QList<DownloadModel> &downloads)
{
    // The store writes through a temporary file and renames it, so the index
    // on disk is always either the old list or the new one.
    SharedPreferencesServices::setDownloadedNotes(DownloadModel::encodeList(downloads));
    if (SharedPreferencesServices::prefs().status() != QSettings::NoError)
        return u"The list of downloads could not be saved."_s;
    return {};
}

QCoro::Task<QString> DownloadService::saveDownloads(QList<DownloadModel> downloads)
{
    co_return storeIndex(downloads);
}

QString DownloadService::documentsPath() const
{
    if (const DocumentsFolder *folder = PlatformRegistry::documentsFolder()) {
        const QString path = folder->documentsPath();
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

QCoro::Task<DownloadResult> DownloadService::downloadFile(DownloadRequest request)
{
    Running running(this);

    const QUrl url(request.url, QUrl::TolerantMode);
    if (!url.isValid() || url.isRelative()) {
        Log::warning(u"Download refused: not a web address"_s);
        co_return DownloadResult{{}, u"This link cannot be downloaded."_s};
    }
    const QString name = fileNameFor(request.url);
    if (name.isEmpty()) {
        Log::warning(u"Download refused: the link names no file"_s);
        co_return DownloadResult{{}, u"This link has no file name to save it under."_s};
    }

    QCoro::Task<QString> dirTask = getDownloadDirPath();
    const QString dir = co_await dirTask;
    if (dir.isEmpty() || !QDir().mkpath(dir)) {
        Log::warning(u"Download refused: no documents folder"_s);
        co_return DownloadResult{{}, u"The documents folder is not available."_s};
    }
    const QString path = dir + u'/' + name;

    setProgress(0.0);
    setTotalBytes(1);

    // Written under a temporary name and renamed on commit, so a failed
    // transfer never leaves a partial file, nor spoils an earlier download.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Log::warning(u"Download failed: the file could not be opened: "_s + file.errorString());
        co_return DownloadResult{{}, u"The file could not be written: "_s + file.errorString()};
    }

    QNetworkRequest req(url);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setMaximumRedirectsAllowed(kMaxRedirects);
    req.setTransferTimeout(kStallTimeoutMs);
    // The file is kept exactly as served, and a known length can be checked.
    req.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArrayLiteral("identity"));

    ReplyPtr reply(m_transferClient->get(req), [](QNetworkReply *r) { r->deleteLater(); });
    reply->setReadBufferSize(kReadBufferBytes);

    qint64 written = 0;
    QString writeError;
    QByteArray buffer(kReadBufferBytes, Qt::Uninitialized);
    auto drain = [&file, &written, &writeError, &buffer, r = reply.get()] {
        while (writeError.isEmpty() && r->bytesAvailable() > 0) {
            const qint64 n = r->read(buffer.data(), buffer.size());
            if (n <= 0)
                return;
            if (file.write(buffer.constData(), n) != n) {
                writeError = file.errorString();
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
    const bool isHttp = url.scheme() == u"http"_s || url.scheme() == u"https"_s;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!writeError.isEmpty())
        error = u"The file could not be written: "_s + writeError;
    else if (reply->error() != QNetworkReply::NoError)
        error = describeFailure(*reply);
    else if (isHttp && (status < 200 || status > 299))
        error = describeFailure(*reply);
    else if (announced.isValid() && announced.toLongLong() != written)
        error = u"The download was interrupted."_s;

    if (error.isEmpty()) {
        // Committing flushes the whole file to disk, which can take a while
        // for a large one: it runs off the UI thread.
        OffThread<bool> commit(this, [&file] { return file.commit(); }, [](const QString &) { return false; });
        if (!co_await commit)
            error = u"The file could not be written: "_s + file.errorString();
    } else {
        file.cancelWriting();
    }
    if (!error.isEmpty()) {
        Log::warning(u"Download failed (network error %1, status %2): "_s.arg(int(reply->error())).arg(status)
                     + error);
        co_return DownloadResult{{}, error};
    }

    // Read, replace and store with no pause in between, so transfers that end
    // at different times never drop each other's entries.
    QList<DownloadModel> downloads = getDownloads();
    downloads.removeIf([&path](const DownloadModel &entry) { return entry.path() == path; });
    downloads.append(DownloadModel(path, request.course, request.department, request.subject, request.semester,
                                   request.chapter, request.note, request.url));
    const QString storeError = storeIndex(downloads);
    if (!storeError.isEmpty())
        co_return DownloadResult{{}, storeError};
    Log::info(u"Download saved as "_s + name);
    co_return DownloadResult{path, {}};
}

QCoro::Task<QString> DownloadService::deleteFile(QString path)
{
    QList<DownloadModel> downloads = getDownloads();
    const auto it = std::find_if(downloads.cbegin(), downloads.cend(),
                                 [&path](const DownloadModel &entry) { return entry.path() == path; });
    if (it == downloads.cend())
        co_return u"File not found"_s;

    // A file removed outside the application is skipped; one that exists but
    // cannot be removed keeps its entry, so the user can try again.
    QFile file(it->path());
    if (file.exists() && !file.remove())
        co_return u"The file could not be deleted: "_s + file.errorString();

    downloads.removeIf([&path](const DownloadModel &entry) { return entry.path() == path; });
    co_return storeIndex(downloads);
}
