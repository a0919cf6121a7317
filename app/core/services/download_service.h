#pragma once

// The download manager: fetches a note or a recorded class into the user's
// documents folder and keeps the offline index in the preference store.
//
// A download runs in four steps, each of which may end it: validate (a web
// address that names a file, and a documents folder to put it in), transfer
// (streamed into a temporary file), commit (the file takes its name) and
// index (the entry is recorded). The network policy bounds the transfer: its
// read time-out, and the least progress a download must make per period.
//
// Failures come back as results, never as exceptions: a short sentence a
// caller can show in a toast ("File not found" when deleting a path that has
// no entry).

#include "core/models/download_model.h"
#include "core/result.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QSaveFile;

// What to fetch, and the labels the offline library shows for it.
struct DownloadRequest
{
    QString chapter;
    QString course;
    QString department;
    QString note;
    QString semester;
    QString subject;
    QString url;
};

class DownloadService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 receivedBytes READ receivedBytes NOTIFY receivedBytesChanged)
    Q_PROPERTY(qint64 totalBytes READ totalBytes NOTIFY totalBytesChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool downloading READ downloading NOTIFY downloadingChanged)

public:
    // The reply's read buffer; the transfer pauses while this much is waiting,
    // so memory stays flat whatever the file's size.
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

    explicit DownloadService(QObject *parent = nullptr);
    ~DownloadService() override;

    qint64 receivedBytes() const { return m_receivedBytes; }
    qint64 totalBytes() const { return m_totalBytes; }
    double progress() const { return m_progress; }
    // True while at least one transfer runs.
    bool downloading() const { return m_downloading; }

    QList<DownloadModel> getDownloads() const;
    std::optional<DownloadModel> getDownload(const QString &link) const;
    bool isDownloaded(const QString &link) const;

    // Fetches the link (http or https only) into the documents folder under
    // the link's file name, replacing a file of that name, and records it at
    // the end of the index; the local file's path. A failed transfer leaves no
    // file behind and records nothing.
    QCoro::Task<Result<QString>> downloadFile(DownloadRequest request);
    // Removes the entry's file (when it still exists) and every entry for the path.
    QCoro::Task<Result<void>> deleteFile(QString path);
    // Stores the list as the index.
    QCoro::Task<Result<void>> saveDownloads(QList<DownloadModel> downloads);
    QCoro::Task<QString> getDownloadDirPath() const;

    // The local file name for a link: its last path segment, percent-decoded,
    // reduced to its final component so it cannot leave the folder. Empty when
    // the link names no file.
    static QString fileNameFor(const QString &link);

Q_SIGNALS:
    void receivedBytesChanged(qint64 receivedBytes);
    void totalBytesChanged(qint64 totalBytes);
    void progressChanged(double progress);
    void downloadingChanged(bool downloading);

private:
    class Running;
    friend class Running;

    // The steps of downloadFile, in order.
    QCoro::Task<Result<QString>> validate(DownloadRequest request);
    QCoro::Task<Result<void>> transfer(QUrl url, QSaveFile *file);
    QCoro::Task<Result<void>> commit(QSaveFile *file);
    Result<void> index(const DownloadRequest &request, const QString &path);

    void setReceivedBytes(qint64 value);
    void setTotalBytes(qint64 value);
    void setProgress(double value);
    void setDownloading(bool value);
    void onProgress(qint64 received, qint64 total);
    Result<void> storeIndex(const QList<DownloadModel> &downloads);
    QString documentsPath() const;

    QNetworkAccessManager *m_transferClient;
    qint64 m_receivedBytes = 0;
    qint64 m_totalBytes = 1;
    double m_progress = 0.0;
    bool m_downloading = false;
    int m_running = 0;
};
