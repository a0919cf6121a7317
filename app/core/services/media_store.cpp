/*
 * Uploads and deletes media files on a store that the installation settings name either as an FTP
 * server or as a local folder. MediaStoreTarget::fromSettings turns the configured address into a
 * target; upload and deleteFiles check the file names, pick the backend by the target's kind and
 * run it in an OffThread job awaited from the calling thread. Deletions share a queue that lets at
 * most kDeletionSessions run at once, in arrival order. MediaUpload wraps one upload as a QObject
 * that keeps its progress and a cancel flag it shares with the worker. An upload yields the public
 * address when done, nullopt when the store refuses it, and throws MediaTransferError when
 * cancelled or failed.
 */
#include "core/services/media_store.h"

#include "core/log.h"
#include "core/services/media_store_backend.h"
#include "core/services/off_thread.h"

#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <coroutine>
#include <deque>
#include <memory>

using namespace Qt::StringLiterals;

// The text is kept as the std::string of runtime_error and read back by description.
MediaTransferError::MediaTransferError(const QString &description)
    : std::runtime_error(description.toStdString())
{}

QString MediaTransferError::description() const
{
    return QString::fromStdString(what());
}

// ---- where the store is

QString MediaStoreTarget::ftpAddress(const QString &name) const
{
    QUrl url;
    url.setScheme(u"ftp"_s);
    url.setHost(host);
    url.setPort(port);
    // The file lives in the login directory. The name is taken literally: a
    // "%" in it is a character, not an escape.
    url.setPath(u"/"_s + name, QUrl::DecodedMode);
    return url.toString(QUrl::FullyEncoded);
}

std::optional<MediaStoreTarget> MediaStoreTarget::fromSettings(const InstallationSettings &settings,
                                                               QString *error)
{
    const QString host = settings.ftpHost.trimmed();
    MediaStoreTarget target;
    if (host.isEmpty()) {
        *error = u"The media store is not configured."_s;
        return std::nullopt;
    }
    if (host.startsWith(u"file:"_s, Qt::CaseInsensitive)) {
        const QUrl url(host);
        const QString dir = url.isLocalFile() ? url.toLocalFile() : QString();
        if (dir.isEmpty() || !QFileInfo(dir).isAbsolute()) {
            *error = u"The media folder must be given as file:///absolute/folder."_s;
            return std::nullopt;
        }
        target.localDir = dir;
        return target;
    }

    QString rest = host;
    if (rest.startsWith(u"ftp://"_s, Qt::CaseInsensitive))
        rest = rest.mid(6);
    if (rest.endsWith(u'/'))
        rest.chop(1);
    QString portText;
    // Bracketed IPv6: "[::1]:2121" gives host "::1" and port text "2121"; anything else after the
    // bracket clears the host, so the check below refuses it.
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close < 0) {
            *error = u"The media store address is not valid."_s;
            return std::nullopt;
        }
        target.host = rest.mid(1, close - 1);
        const QString after = rest.mid(close + 1);
        if (after.startsWith(u':'))
            portText = after.mid(1);
        else if (!after.isEmpty())
            target.host.clear();
    } else if (rest.count(u':') == 1) {
        const qsizetype colon = rest.indexOf(u':');
        target.host = rest.left(colon);
        portText = rest.mid(colon + 1);
    } else {
        // No port, or an IPv6 address without brackets.
        target.host = rest;
    }
    // The port is set only when given; otherwise the target keeps its default. Text such as "0",
    // "70000" or "ftp" is refused.
    if (!portText.isEmpty()) {
        bool ok = false;
        const int port = portText.toInt(&ok);
        if (!ok || port < 1 || port > 65535) {
            *error = u"The media store address has no valid port."_s;
            return std::nullopt;
        }
        target.port = port;
    }
    // These characters would let the host text carry a path, credentials, a query or a fragment
    // into the built address; control characters are refused too.
    static const QString forbidden = u"/\\@?# "_s;
    const bool hostValid = !target.host.isEmpty()
        && std::none_of(target.host.cbegin(), target.host.cend(),
                        [](QChar c) { return forbidden.contains(c) || c.unicode() < 0x20; });
    if (!hostValid) {
        *error = u"The media store address is not valid."_s;
        return std::nullopt;
    }
    // Credentials are copied as configured, and only for an FTP target.
    target.user = settings.ftpUser;
    target.password = settings.ftpPassword;
    target.caFile = settings.ftpCaFile;
    return target;
}

// ---- names

QString MediaStore::storedName(const QString &localFile, const QString &identifier)
{
    // The identifier plus the source's last suffix: "talk.final.mp4" with "abc" gives "abc.mp4"; a
    // source with no suffix gives just "abc".
    const QString suffix = QFileInfo(localFile).suffix();
    return suffix.isEmpty() ? identifier : identifier + u'.' + suffix;
}

QString MediaStore::publicAddress(const QString &storedName)
{
    // Joined as is, with no separator added, so the setting must end in one.
    return InstallationSettings::current().publicUploadsUrl + storedName;
}

bool MediaStore::isBareFileName(const QString &name)
{
    // Refuses anything that could name another folder when joined to a directory: empty, ".",
    // "..", either slash, control characters and DEL. "a..b" passes.
    if (name.isEmpty() || name == u"."_s || name == u".."_s)
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        return c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f;
    });
}

// ---- deletion

namespace {

// At most `capacity` holders at once; the others queue in arrival order. Used
// on the UI thread only.
class SessionLimit
{
public:
    explicit SessionLimit(int capacity) : m_capacity(capacity) {}

    // A place in the queue, kept in the waiting coroutine's frame. Destroyed
    // while still queued (its coroutine went away), it leaves the queue.
    class Ticket
    {
    public:
        explicit Ticket(SessionLimit &limit) : m_limit(limit) {}
        // A ticket still waiting leaves the queue so release never resumes a destroyed coroutine;
        // a granted one is not queued, and its place is given back by SessionPlace instead.
        ~Ticket()
        {
            if (!m_granted)
                std::erase(m_limit.m_waiting, this);
        }
        Ticket(const Ticket &) = delete;
        Ticket &operator=(const Ticket &) = delete;

    private:
        friend class SessionLimit;
        SessionLimit &m_limit;
        std::coroutine_handle<> m_awaiting;
        bool m_granted = false;
    };

    // co_await turn(ticket): goes on once the ticket holds a place. Trivially
    // destructible, so g++ 12 destroying it twice does no harm.
    struct Turn
    {
        Ticket *ticket;

        // Takes a free place at once when fewer than capacity are active; otherwise returns false
        // and the coroutine suspends in the queue.
        bool await_ready() const
        {
            SessionLimit &limit = ticket->m_limit;
            if (limit.m_active < limit.m_capacity) {
                ++limit.m_active;
                ticket->m_granted = true;
            }
            return ticket->m_granted;
        }
        void await_suspend(std::coroutine_handle<> awaiting) const
        {
            // The handle is stored before queueing so release can resume it.
            ticket->m_awaiting = awaiting;
            ticket->m_limit.m_waiting.push_back(ticket);
        }
        void await_resume() const noexcept {}
    };

    static Turn turn(Ticket &ticket) { return Turn{&ticket}; }

    // Gives the place to the longest waiting, who goes on at once.
    void release()
    {
        // With nobody waiting the place becomes free; otherwise the active count stays and the
        // place passes straight to the front waiter. Capacity 2 and three deletions: the third
        // waits, and when the first ends it resumes with the count still 2.
        if (m_waiting.empty()) {
            --m_active;
            return;
        }
        Ticket *next = m_waiting.front();
        m_waiting.pop_front();
        next->m_granted = true;
        // Runs the waiter synchronously, inside the releasing coroutine's SessionPlace destructor.
        next->m_awaiting.resume();
    }

private:
    int m_capacity;
    int m_active = 0;
    std::deque<Ticket *> m_waiting;
};

SessionLimit &deletionSessions()
{
    // One limit shared by every deletion, created on the first.
    static SessionLimit limit(MediaStore::kDeletionSessions);
    return limit;
}

// Holds a place for as long as it lives.
class SessionPlace
{
public:
    SessionPlace() = default;
    // Releases unconditionally, so it must be made only after the turn was granted.
    ~SessionPlace() { deletionSessions().release(); }
    SessionPlace(const SessionPlace &) = delete;
    SessionPlace &operator=(const SessionPlace &) = delete;
};

} // namespace

QCoro::Task<QString> MediaStore::deleteFiles(QStringList names)
{
    QCoro::Task<QString> task = deleteFiles(std::move(names), kDeletionTimeout);
    co_return co_await task;
}

QCoro::Task<QString> MediaStore::deleteFiles(QStringList names, std::chrono::seconds timeout)
{
    // All names are checked before the store is touched: one bad name refuses the whole list and
    // nothing is deleted.
    for (const QString &name : names) {
        if (!isBareFileName(name)) {
            const QString reason = u"Refusing to delete \"%1\": not a plain file name."_s.arg(name);
            Log::error(reason);
            co_return reason;
        }
    }
    // A record that names no file has nothing on the store: no session.
    if (names.isEmpty())
        co_return QString();
    QString error;
    const std::optional<MediaStoreTarget> target =
        MediaStoreTarget::fromSettings(InstallationSettings::current(), &error);
    if (!target) {
        Log::error(u"Media deletion: "_s + error);
        co_return error;
    }

    // Named, not temporaries of the co_await expression: g++ 12 may destroy
    // such temporaries twice across the suspension.
    SessionLimit::Ticket ticket(deletionSessions());
    co_await SessionLimit::turn(ticket);
    // Made right after the turn, so any exit from here on, an exception included, gives the place
    // back.
    const SessionPlace place;

    QObject context;
    // Captures copies of the target, names and time-out, so the worker reads none of the
    // coroutine's state.
    std::function<QString()> work = [target = *target, names, timeout] {
        return target.isLocal() ? localbackend::deleteFiles(target.localDir, names)
                                : ftpbackend::deleteFiles(target, names, timeout);
    };
    std::function<QString(const QString &)> onFailure = [](const QString &reason) {
        return u"The media deletion failed: "_s + reason;
    };
    OffThread<QString> job(&context, std::move(work), std::move(onFailure));
    const QString result = co_await job;
    // The backends return an empty text on success.
    if (result.isEmpty())
        Log::info(u"Media deletion of %1 file(s) done"_s.arg(names.size()));
    else
        Log::error(u"Media deletion failed: "_s + result);
    co_return result;
}

// ---- upload

namespace {

// Keeps the UI thread's queue short: a report every half percent, and the last one.
class ProgressThrottle
{
public:
    bool admit(qint64 sent, qint64 total)
    {
        // A step of a two-hundredth of the total, at least 1. The first report, 0 and the total
        // pass unless equal to the last, as does a value below the last one. Total 1,000,000 with
        // last 10,000: 13,000 is dropped, 15,000 passes.
        const qint64 step = std::max<qint64>(1, total / 200);
        if (sent == m_last)
            return false;
        if (sent != 0 && sent != total && m_last >= 0 && sent - m_last < step && sent > m_last)
            return false;
        m_last = sent;
        return true;
    }

private:
    qint64 m_last = -1;
};

} // namespace

QCoro::Task<std::optional<QString>> MediaStore::upload(QString localFile, QString identifier,
                                                       Progress onProgress, std::chrono::seconds timeout,
                                                       std::shared_ptr<std::atomic_bool> cancelled)
{
    // The stored name is checked before the settings or the network are touched.
    const QString name = storedName(localFile, identifier);
    if (!isBareFileName(name))
        throw MediaTransferError(u"Refusing to upload as \"%1\": not a plain file name."_s.arg(name));
    QString error;
    const std::optional<MediaStoreTarget> target =
        MediaStoreTarget::fromSettings(InstallationSettings::current(), &error);
    if (!target) {
        Log::error(u"Media upload: "_s + error);
        throw MediaTransferError(error);
    }
    // Gives the worker a flag to read when the caller passed none.
    if (!cancelled)
        cancelled = std::make_shared<std::atomic_bool>(false);
    const QString address = publicAddress(name);

    QObject context;
    QObject *contextPointer = &context;
    WorkerProgress report;
    if (onProgress) {
        // Posts each report to the context, a QObject made on the calling thread, so onProgress
        // runs there and not on the worker thread.
        report = [contextPointer, onProgress](qint64 sent, qint64 total) {
            QMetaObject::invokeMethod(
                contextPointer, [onProgress, sent, total] { onProgress(sent, total); }, Qt::QueuedConnection);
        };
    }

    Log::info(u"Media upload of %1 started"_s.arg(name));
    // Done, Refused and Cancelled end the loop; only Failed earns the second attempt.
    std::function<TransferOutcome()> work = [target = *target, localFile, name, timeout, cancelled, report] {
        TransferOutcome last;
        // One more attempt after a failure; a refusal or a cancel is final.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            // A new throttle per attempt, so a retry's reports starting again from 0 get through.
            ProgressThrottle throttle;
            const WorkerProgress throttled = [&throttle, &report](qint64 sent, qint64 total) {
                if (report && throttle.admit(sent, total))
                    report(sent, total);
            };
            last = target.isLocal()
                ? localbackend::upload(target.localDir, localFile, name, cancelled.get(), throttled)
                : ftpbackend::upload(target, localFile, name, timeout, cancelled.get(), throttled);
            if (last.status != TransferStatus::Failed)
                break;
            // Only the first failure is logged here; the second is returned and logged below.
            if (attempt == 1)
                Log::warning(
                    u"Media upload of %1 failed, trying once more: %2"_s.arg(name, last.description));
        }
        return last;
    };
    std::function<TransferOutcome(const QString &)> onFailure = [](const QString &reason) {
        return TransferOutcome{TransferStatus::Failed, u"The media upload failed: "_s + reason};
    };
    OffThread<TransferOutcome> job(&context, std::move(work), std::move(onFailure));
    const TransferOutcome outcome = co_await job;

    switch (outcome.status) {
    case TransferStatus::Done:
        Log::info(u"Media upload of %1 done"_s.arg(name));
        // The public address, not the path on the store.
        co_return address;
    case TransferStatus::Refused:
        Log::error(u"Media upload of %1 refused: %2"_s.arg(name, outcome.description));
        co_return std::nullopt;
    case TransferStatus::Cancelled:
        Log::info(u"Media upload of %1 cancelled"_s.arg(name));
        throw MediaTransferError(outcome.description);
    case TransferStatus::Failed:
        break;
    }
    Log::error(u"Media upload of %1 failed: %2"_s.arg(name, outcome.description));
    throw MediaTransferError(outcome.description);
}

// ---- MediaUpload

MediaUpload::MediaUpload(const QString &localFile, const QString &identifier, std::chrono::seconds timeout,
                         QObject *parent)
    : QObject(parent)
    , m_localFile(localFile)
    , m_identifier(identifier)
    , m_timeout(timeout)
    , m_cancelled(std::make_shared<std::atomic_bool>(false))
{}

MediaUpload::~MediaUpload()
{
    // The flag is shared, so a worker still running sees it after this object is gone and stops at
    // its next check.
    m_cancelled->store(true);
}

double MediaUpload::fraction() const
{
    // Zero while the total is unknown or zero; 250 of 1000 gives 0.25.
    return m_total > 0 ? static_cast<double>(m_sent) / static_cast<double>(m_total) : 0.0;
}

void MediaUpload::cancel()
{
    m_cancelled->store(true);
}

QCoro::Task<std::optional<QString>> MediaUpload::start()
{
    if (m_running)
        throw MediaTransferError(u"This upload is already running."_s);
    // The object may be destroyed while the upload is awaited; the progress callback and the
    // cleanup touch it only through this pointer.
    QPointer<MediaUpload> self(this);
    m_running = true;
    m_sent = 0;
    // Placeholder values until the first real report, so the fraction starts at 0.
    m_total = 100;
    Q_EMIT progressChanged(m_sent, m_total);
    auto onProgress = [self](qint64 sent, qint64 total) {
        if (!self)
            return;
        self->m_sent = sent;
        self->m_total = total;
        Q_EMIT self->progressChanged(sent, total);
    };
    try {
        QCoro::Task<std::optional<QString>> transfer =
            MediaStore::upload(m_localFile, m_identifier, onProgress, m_timeout, m_cancelled);
        std::optional<QString> address = co_await transfer;
        if (self)
            self->m_running = false;
        co_return address;
    } catch (...) {
        if (self)
            self->m_running = false;
        throw;
    }
}
