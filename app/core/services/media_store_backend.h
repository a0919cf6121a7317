#pragma once

// The blocking half of the media store, run on worker threads: the FTP client
// (libcurl) and the local folder used by the demo.

#include "core/config/installation_settings.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

// Where the store is and how to log in, taken from the installation settings.
struct MediaStoreTarget
{
    QString localDir; // set for a local folder store, else empty
    QString host; // host name or IP address (IPv6 without brackets)
    int port = 21;
    QString user;
    QString password;
    QString caFile; // empty: the system's certificate authorities

    bool isLocal() const { return !localDir.isEmpty(); }
    // The FTP address of a file in the login directory ("" names the directory).
    QString ftpAddress(const QString &name) const;

    static std::optional<MediaStoreTarget> fromSettings(const InstallationSettings &settings, QString *error);
};

enum class TransferStatus {
    Done,
    Refused, // the server answered and would not take the file
    Failed, // connection, log-in, transfer or local file error: worth another attempt
    Cancelled,
};

struct TransferOutcome
{
    TransferStatus status = TransferStatus::Failed;
    QString description;
};

// Called on the worker thread with (bytes sent, bytes total).
using WorkerProgress = std::function<void(qint64, qint64)>;

namespace ftpbackend {
TransferOutcome upload(const MediaStoreTarget &target, const QString &localFile, const QString &name,
                       std::chrono::seconds timeout, const std::atomic_bool *cancelled,
                       const WorkerProgress &progress);
// "" on success, else the description of the first failure.
QString deleteFiles(const MediaStoreTarget &target, const QStringList &names, std::chrono::seconds timeout);
} // namespace ftpbackend

namespace localbackend {
TransferOutcome upload(const QString &dir, const QString &localFile, const QString &name,
                       const std::atomic_bool *cancelled, const WorkerProgress &progress);
QString deleteFiles(const QString &dir, const QStringList &names);
} // namespace localbackend
