#pragma once

// The download manager: fetches a note or a recorded class into the user's
// documents folder and keeps the offline index in the preference store.
//
// Failures come back as results, never as exceptions: downloadFile gives a
// DownloadResult whose `error` is a short sentence a caller can show in a
// toast; deleteFile gives the error text ("File not found" when the path has
// no entry), empty on success.

#include "core/models/download_model.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

class QNetworkAccessManager;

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

struct DownloadResult
{
    QString path;  // the local file, set on success
    QString error; // set on failure
    bool ok() const { return error.isEmpty(); }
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

    // Fetches the link into the documents folder under the link's file name,
    // replacing a file of that name, and records it at the end of the index.
    // A failed transfer leaves no file behind and records nothing.
    QCoro::Task<DownloadResult> downloadFile(DownloadRequest request);
    // Removes the entry's file (when it still exists) and every entry for the path.
    QCoro::Task<QString> deleteFile(QString path);
    // Stores the list as the index; the error text, empty when it was written.
    QCoro::Task<QString> saveDownloads(QList<DownloadModel> downloads);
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

    void setReceivedBytes(qint64 value);
    void setTotalBytes(qint64 value);
    void setProgress(double value);
    void setDownloading(bool value);
    void onProgress(qint64 received, qint64 total);
    QString storeIndex(const QList<DownloadModel> &downloads);
    QString documentsPath() const;

    QNetworkAccessManager *m_transferClient;
    qint64 m_receivedBytes = 0;
    qint64 m_totalBytes = 1;
    double m_progress = 0.0;
    bool m_downloading = false;
    int m_running = 0;
};
