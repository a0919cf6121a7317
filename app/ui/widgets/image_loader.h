#pragma once

// The one picture loader of the application: fetches pictures through a disk
// cache, decodes them on a worker thread and keeps recent ones in memory, so
// the UI thread never waits on the network or the disk. A picture is decoded
// at the size it is drawn at, when the caller names it: a banner photo held
// at full size costs megabytes for a slide a few hundred pixels wide.
// Requests for the same address share one transfer, whatever sizes they
// ask for. A picture that cannot be had is reported as a null image; callers
// leave the tile's background in place.

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QWidget;

class ImageLoader : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(const QImage &image)>;

    // The longest side a picture is decoded at; larger ones are scaled down
    // while decoding, keeping their proportions.
    static constexpr int kMaxSide = 1920;

    // Drawn sizes are rounded up to this step (in device pixels), so that a
    // slightly resized tile reuses the picture decoded for it.
    static constexpr int kSizeStep = 64;

    static ImageLoader &shared();

    // Calls done on the UI thread with the picture (null on failure), unless
    // receiver is gone by then. A cached picture, and the null image for an
    // address that is not an http or https one, are handed over at once.
    // drawnAt, in device pixels, is the size the picture is drawn to cover:
    // a larger picture is decoded scaled down to just cover it (never up),
    // keeping its proportions. Without it the picture is decoded within kMaxSide.
    void load(const QUrl &url, QObject *receiver, Callback done, QSize drawnAt = {});

    // The size, in device pixels, that widget draws a picture covering a
    // logical size at: sharp on a high-density screen.
    static QSize drawnSize(const QWidget *widget, QSizeF logical);
    // The size a picture served at source is decoded at when drawn at drawnAt.
    static QSize decodedSize(QSize source, QSize drawnAt);

    // Where the disk cache lives (tests point it at a temporary folder before first use).
    static void setCacheDirectory(const QString &path);

private:
    explicit ImageLoader(QObject *parent = nullptr);
    void fetch(const QUrl &url);
    void decode(const QString &url, const QByteArray &bytes);
    void finish(const QString &key, const QImage &image);

    struct Waiter
    {
        QPointer<QObject> receiver;
        Callback done;
        QSize drawnAt;
    };

    QNetworkAccessManager *m_network;
    // Decoded pictures by address and drawn size.
    QCache<QString, QImage> m_memory;
    // Waiters by address while its transfer runs, then by address and size while the picture decodes.
    QHash<QString, QList<Waiter>> m_waiting;
    QHash<QString, QList<Waiter>> m_decoding;
};
