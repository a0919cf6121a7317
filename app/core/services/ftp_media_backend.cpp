#include "core/services/media_store_backend.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <dlfcn.h>
#include <initializer_list>
#include <memory>
#include <new>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

// libcurl is loaded with the first FTP transfer, not with the application:
// most sessions never upload, and loading it (and its TLS and name-service
// libraries) would only lengthen every start.
struct CurlApi
{
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    bool loaded = false;

    CurlApi()
    {
        void *library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        const auto bind = [library](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            return function != nullptr;
        };
        loaded = bind(global_init, "curl_global_init") && bind(easy_init, "curl_easy_init")
            && bind(easy_cleanup, "curl_easy_cleanup") && bind(easy_setopt, "curl_easy_setopt")
            && bind(easy_getinfo, "curl_easy_getinfo") && bind(easy_perform, "curl_easy_perform")
            && bind(easy_strerror, "curl_easy_strerror") && bind(slist_append, "curl_slist_append")
            && bind(slist_free_all, "curl_slist_free_all");
        if (loaded)
            loaded = global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        // The library stays loaded for the process's life: handles may outlive any one transfer.
    }
};

const CurlApi &curl()
{
    static const CurlApi api;
    return api;
}

struct EasyDeleter
{
    void operator()(CURL *handle) const { curl().easy_cleanup(handle); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

struct SlistDeleter
{
    void operator()(curl_slist *list) const { curl().slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// The server's most recent reply line, for error texts. Replies never echo
// the password (its answer is a bare status line).
struct ReplyLog
{
    QByteArray last;
};

size_t onReplyLine(char *data, size_t size, size_t count, void *userData)
{
    auto *log = static_cast<ReplyLog *>(userData);
    const size_t bytes = size * count;
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(bytes)).trimmed();
    if (!line.isEmpty())
        log->last = line;
    return bytes;
}

// One connection's settings, shared by uploads and deletions.
struct Session
{
    Easy easy;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    ReplyLog replies;
    QByteArray user;
    QByteArray password;
    QByteArray caFile;

    Session(const MediaStoreTarget &target, std::chrono::seconds timeout)
        : easy(curl().easy_init())
        , user(target.user.toUtf8())
        , password(target.password.toUtf8())
        , caFile(QFile::encodeName(target.caFile))
    {
        if (!easy)
            return;
        CURL *h = easy.get();
        const long seconds = static_cast<long>(timeout.count());
        curl().easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl().easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
        // Credentials go in options, never in the address, so no error text can carry them.
        curl().easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl().easy_setopt(h, CURLOPT_PASSWORD, password.constData());
        // TLS when the server offers it; its certificate is then verified.
        curl().easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
        if (!caFile.isEmpty())
            curl().easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
        curl().easy_setopt(h, CURLOPT_FTP_USE_EPSV, 1L);
        curl().easy_setopt(h, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_WHATEVER));
        curl().easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);
        // The time-out bounds each wait (connect, a reply, a stalled transfer),
        // not the whole transfer: a large video may take longer than that.
        curl().easy_setopt(h, CURLOPT_CONNECTTIMEOUT, seconds);
        curl().easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
        curl().easy_setopt(h, CURLOPT_ACCEPTTIMEOUT_MS, seconds * 1000L);
        curl().easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl().easy_setopt(h, CURLOPT_LOW_SPEED_TIME, seconds);
        curl().easy_setopt(h, CURLOPT_HEADERFUNCTION, onReplyLine);
        curl().easy_setopt(h, CURLOPT_HEADERDATA, &replies);
    }

    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    CURL *handle() const { return easy.get(); }

    QString describe(CURLcode code) const
    {
        QString text = QString::fromUtf8(errorBuffer).trimmed();
        if (text.isEmpty())
            text = QString::fromUtf8(curl().easy_strerror(code));
        return text;
    }

    // The failure with the server's own words when it answered.
    QString describeWithReply(CURLcode code) const
    {
        const QString reply = QString::fromUtf8(replies.last);
        if (reply.isEmpty() || reply.front() < u'4' || reply.front() > u'5')
            return describe(code);
        return describe(code) + u" ("_s + reply + u')';
    }
};

Slist commands(std::initializer_list<QByteArray> lines)
{
    curl_slist *list = nullptr;
    for (const QByteArray &line : lines) {
        curl_slist *grown = curl().slist_append(list, line.constData());
        if (!grown) {
            curl().slist_free_all(list);
            throw std::bad_alloc();
        }
        list = grown;
    }
    return Slist(list);
}

QByteArray toAddress(const MediaStoreTarget &target, const QString &name)
{
    return target.ftpAddress(name).toUtf8();
}

struct UploadContext
{
    QFile *file = nullptr;
    bool readFailed = false;
    const std::atomic_bool *cancelled = nullptr;
    const WorkerProgress *progress = nullptr;
    qint64 total = 0;
    qint64 lastReported = -1;
};

size_t readChunk(char *buffer, size_t size, size_t count, void *userData)
{
    auto *context = static_cast<UploadContext *>(userData);
    const qint64 read = context->file->read(buffer, static_cast<qint64>(size) * static_cast<qint64>(count));
    if (read < 0) {
        context->readFailed = true;
        return CURL_READFUNC_ABORT;
    }
    return static_cast<size_t>(read);
}

int onTransferInfo(void *userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded)
{
    auto *context = static_cast<UploadContext *>(userData);
    if (context->cancelled && context->cancelled->load())
        return 1;
    const qint64 sent = static_cast<qint64>(uploaded);
    // About two hundred reports per file are plenty for a progress bar.
    const qint64 step = std::max<qint64>(1, context->total / 200);
    if (sent != context->lastReported && (sent - context->lastReported >= step || sent == context->total)) {
        context->lastReported = sent;
        if (*context->progress)
            (*context->progress)(sent, context->total);
    }
    return 0;
}

} // namespace

TransferOutcome ftpbackend::upload(const MediaStoreTarget &target, const QString &localFile,
                                   const QString &name, std::chrono::seconds timeout,
                                   const std::atomic_bool *cancelled, const WorkerProgress &progress)
{
    if (!curl().loaded)
        return {TransferStatus::Failed, u"The FTP client could not start."_s};
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        return {TransferStatus::Failed, u"Cannot read %1: %2"_s.arg(localFile, file.errorString())};

    Session session(target, timeout);
    if (!session.handle())
        return {TransferStatus::Failed, u"The FTP client could not start."_s};
    CURL *h = session.handle();

    UploadContext context;
    context.file = &file;
    context.cancelled = cancelled;
    context.progress = &progress;
    context.total = file.size();

    // The file goes up under a temporary name and is renamed once complete:
    // a broken transfer never truncates the file a record already points at.
    const QByteArray partName = (name + u".part"_s).toUtf8();
    const QByteArray finalName = name.toUtf8();
    const QByteArray address = toAddress(target, name + u".part"_s);
    Slist rename(commands({"RNFR " + partName, "RNTO " + finalName}));

    curl().easy_setopt(h, CURLOPT_URL, address.constData());
    curl().easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl().easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(context.total));
    curl().easy_setopt(h, CURLOPT_READFUNCTION, readChunk);
    curl().easy_setopt(h, CURLOPT_READDATA, &context);
    curl().easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onTransferInfo);
    curl().easy_setopt(h, CURLOPT_XFERINFODATA, &context);
    curl().easy_setopt(h, CURLOPT_POSTQUOTE, rename.get());

    if (progress)
        progress(0, context.total);
    CURLcode code = curl().easy_perform(h);
    if (code == CURLE_QUOTE_ERROR) {
        // Complete, but some servers will not rename onto an existing file:
        // remove that one first, on the same connection.
        Slist replace(commands({"DELE " + finalName, "RNFR " + partName, "RNTO " + finalName}));
        const QByteArray directory = toAddress(target, QString());
        curl().easy_setopt(h, CURLOPT_POSTQUOTE, nullptr);
        curl().easy_setopt(h, CURLOPT_UPLOAD, 0L);
        curl().easy_setopt(h, CURLOPT_NOPROGRESS, 1L);
        curl().easy_setopt(h, CURLOPT_NOBODY, 1L);
        curl().easy_setopt(h, CURLOPT_URL, directory.constData());
        curl().easy_setopt(h, CURLOPT_QUOTE, replace.get());
        code = curl().easy_perform(h);
        curl().easy_setopt(h, CURLOPT_QUOTE, nullptr);
    }
    if (code == CURLE_OK) {
        if (progress && context.lastReported != context.total)
            progress(context.total, context.total);
        return {TransferStatus::Done, {}};
    }
    if (cancelled && cancelled->load())
        return {TransferStatus::Cancelled, u"The upload was cancelled."_s};
    if (context.readFailed)
        return {TransferStatus::Failed, u"Cannot read %1: %2"_s.arg(localFile, file.errorString())};
    if (code == CURLE_UPLOAD_FAILED || code == CURLE_REMOTE_DISK_FULL)
        return {TransferStatus::Refused, session.describeWithReply(code)};
    return {TransferStatus::Failed, session.describeWithReply(code)};
}

QString ftpbackend::deleteFiles(const MediaStoreTarget &target, const QStringList &names,
                                std::chrono::seconds timeout)
{
    if (!curl().loaded)
        return u"The FTP client could not start."_s;
    Session session(target, timeout);
    if (!session.handle())
        return u"The FTP client could not start."_s;
    CURL *h = session.handle();

    // Log in without a transfer: the client asks for the start directory itself.
    const QByteArray address = toAddress(target, QString());
    curl().easy_setopt(h, CURLOPT_URL, address.constData());
    curl().easy_setopt(h, CURLOPT_NOBODY, 1L);
    CURLcode code = curl().easy_perform(h);
    if (code != CURLE_OK)
        return session.describeWithReply(code);

    const char *entry = nullptr;
    if (curl().easy_getinfo(h, CURLINFO_FTP_ENTRY_PATH, &entry) != CURLE_OK || !entry || !*entry)
        return u"The media store did not tell its start directory."_s;
    // Quoted commands run before any directory change, so each name is given
    // with its full path in the start directory.
    QByteArray startDir(entry);
    if (!startDir.endsWith('/'))
        startDir += '/';

    for (const QString &name : names) {
        Slist quote(commands({"DELE " + startDir + name.toUtf8()}));
        curl().easy_setopt(h, CURLOPT_QUOTE, quote.get());
        session.errorBuffer[0] = '\0';
        code = curl().easy_perform(h);
        curl().easy_setopt(h, CURLOPT_QUOTE, nullptr);
        if (code != CURLE_OK)
            return u"Cannot delete %1: %2"_s.arg(name, session.describeWithReply(code));
    }
    return {};
}
