#pragma once

// The one picture loader of the application: fetches pictures through a disk
// cache, decodes them on a worker thread and keeps recent ones in memory, so
// the UI thread never waits on the network or the disk. Requests for the
// same address share one transfer. A picture that cannot be had is reported
// as a null image; callers leave the tile's background in place.

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

class ImageLoader : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(const QImage &image)>;

    // The longest side a picture is decoded at; larger ones are scaled down
    // while decoding, keeping their proportions.
    static constexpr int kMaxSide = 1920;

    static ImageLoader &shared();

    // Calls done on the UI thread with the picture (null on failure), unless
    // receiver is gone by then. A cached picture, and the null image for an
    // address that is not an http or https one, are handed over at once.
    void load(const QUrl &url, QObject *receiver, Callback done);

    // Where the disk cache lives (tests point it at a temporary folder before first use).
    static void setCacheDirectory(const QString &path);

private:
    explicit ImageLoader(QObject *parent = nullptr);
    void finish(const QString &key, const QImage &image);

    struct Waiter
    {
        QPointer<QObject> receiver;
        Callback done;
    };

    QNetworkAccessManager *m_network;
    QCache<QString, QImage> m_memory;
    QHash<QString, QList<Waiter>> m_waiting;
};
