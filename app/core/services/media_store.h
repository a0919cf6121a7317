#pragma once

// The media store: an FTP server whose upload directory is also published on
// the web (or, for the demo, a local folder given as "file:///abs/dir").
// Every transfer or deletion opens its own connection and closes it; the
// blocking work runs on a worker thread and reports back on the caller's thread.

#include <QObject>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// A transfer that failed (twice, for uploads).
class MediaTransferError : public std::runtime_error
{
public:
    explicit MediaTransferError(const QString &description);
    QString description() const;
};

class MediaStore
{
public:
    MediaStore() = delete;

    // Time-outs of one upload's connection: the content form waits long,
    // test authoring does not.
    static constexpr std::chrono::seconds kContentTimeout{3600};
    static constexpr std::chrono::seconds kTestAuthoringTimeout{60};

    // (bytes sent, bytes total), called on the caller's thread.
    using Progress = std::function<void(qint64, qint64)>;

    // A deletion is a handful of commands: a server that stops answering is
    // given up on after this long, not after the content form's hour.
    static constexpr std::chrono::seconds kDeletionTimeout{60};
    // Deletion sessions open at once; the others wait their turn. A server
    // limits its clients per address and refuses the rest outright, which
    // would leave the records those deletions were for.
    static constexpr int kDeletionSessions = 4;

    // Deletes each bare file name from the store's upload directory, over one
    // connection that is opened and closed. An empty list needs no session and
    // succeeds at once. Returns "" on success, else what went wrong (the first
    // failure stops the rest).
    static QCoro::Task<QString> deleteFiles(QStringList names);
    static QCoro::Task<QString> deleteFiles(QStringList names, std::chrono::seconds timeout);

    // Puts localFile on the store as storedName(localFile, identifier) and
    // returns its public address. The file appears under that name only once
    // complete (it travels as name + ".part" and is then renamed). An attempt that fails is made once more;
    // when the second fails too, throws MediaTransferError with its reason.
    // Nothing is returned when the server refuses the file itself. Setting
    // *cancelled stops the transfer (an error, not retried).
    static QCoro::Task<std::optional<QString>> upload(QString localFile, QString identifier,
                                                      Progress onProgress = {},
                                                      std::chrono::seconds timeout = kContentTimeout,
                                                      std::shared_ptr<std::atomic_bool> cancelled = {});

    // identifier + the local file's extension, dot included ("id.mp4").
    static QString storedName(const QString &localFile, const QString &identifier);
    // The public prefix followed by the stored name.
    static QString publicAddress(const QString &storedName);
    // A bare file name that cannot address any other file on the store.
    static bool isBareFileName(const QString &name);
};

// One upload as a screen shows it: progress as properties and a signal.
// The object may be deleted while its transfer runs; the transfer then stops.
class MediaUpload : public QObject
{
    Q_OBJECT
public:
    MediaUpload(const QString &localFile, const QString &identifier,
                std::chrono::seconds timeout = MediaStore::kContentTimeout, QObject *parent = nullptr);
    ~MediaUpload() override;

    // Same outcome as MediaStore::upload; one transfer at a time.
    QCoro::Task<std::optional<QString>> start();
    // Stops the transfer; start() then throws MediaTransferError.
    void cancel();

    qint64 sent() const { return m_sent; }
    qint64 total() const { return m_total; }
    double fraction() const;
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    void progressChanged(qint64 sent, qint64 total);

private:
    QString m_localFile;
    QString m_identifier;
    std::chrono::seconds m_timeout;
    qint64 m_sent = 0;
    qint64 m_total = 100;
    bool m_running = false;
    std::shared_ptr<std::atomic_bool> m_cancelled;
};
