#include "ui/widgets/image_loader.h"

#include "core/log.h"
#include "core/net/network_policy.h"
#include "core/net/reply_watchdog.h"
#include "platform/web_address.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QThreadPool>
#include <QWidget>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
QString &cacheDirectory()
{
    static QString path;
    return path;
}
constexpr qint64 kDiskCacheBytes = 200LL * 1024 * 1024;
// Pictures on screen are held by their tiles anyway; this only keeps recent
// ones for going back, and every decoded picture counts against the
// application's memory (a loaded home page stays under 80 MB with room).
constexpr int kMemoryCostKiB = 32 * 1024;

QString memoryKey(const QString &address, QSize drawnAt)
{
    return drawnAt.isEmpty() ? address : address + u"@%1x%2"_s.arg(drawnAt.width()).arg(drawnAt.height());
}

QSize stepped(QSize drawnAt)
{
    if (drawnAt.width() <= 0 || drawnAt.height() <= 0)
        return {};
    const auto up = [](int side) {
        side = qMin(side, ImageLoader::kMaxSide);
        return (side + ImageLoader::kSizeStep - 1) / ImageLoader::kSizeStep * ImageLoader::kSizeStep;
    };
    return {up(drawnAt.width()), up(drawnAt.height())};
}

// A reader that scales while decoding never holds the full picture: a JPEG
// is decoded at a fraction of its size directly, so a camera picture (4000 ×
// 3000 takes 48 MB decoded) drawn on a card costs what the card shows.
QImage decodeAt(const QByteArray &bytes, QSize drawnAt)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid()) {
        // The drawn size is upright; a picture stored turned a quarter is
        // scaled before it is turned.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        QSize target = ImageLoader::decodedSize(turned ? size.transposed() : size, drawnAt);
        if (turned)
            target.transpose();
        if (target != size)
            reader.setScaledSize(target);
    }
    return reader.read();
}
} // namespace

void ImageLoader::setCacheDirectory(const QString &path)
{
    cacheDirectory() = path;
}

ImageLoader &ImageLoader::shared()
{
    static auto *instance = new ImageLoader(QCoreApplication::instance());
    return *instance;
}

ImageLoader::ImageLoader(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_memory(kMemoryCostKiB)
{
    auto *cache = new QNetworkDiskCache(m_network);
    QString dir = cacheDirectory();
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/images"_s;
    cache->setCacheDirectory(dir);
    cache->setMaximumCacheSize(kDiskCacheBytes);
    m_network->setCache(cache);
}

QSize ImageLoader::decodedSize(QSize source, QSize drawnAt)
{
    QSize target = source;
    if (source.isEmpty())
        return target;
    if (!drawnAt.isEmpty() && source.width() > drawnAt.width() && source.height() > drawnAt.height())
        target = source.scaled(drawnAt, Qt::KeepAspectRatioByExpanding);
    if (target.width() > kMaxSide || target.height() > kMaxSide)
        target = target.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio);
    return target;
}

QSize ImageLoader::drawnSize(const QWidget *widget, QSizeF logical)
{
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    return {int(std::ceil(logical.width() * ratio)), int(std::ceil(logical.height() * ratio))};
}

void ImageLoader::load(const QUrl &url, QObject *receiver, Callback done, QSize drawnAt)
{
    // Pictures come from the web; anything else (a local file named by a
    // record, an address without a host) is not fetched.
    if (!isWebAddress(url)) {
        if (done)
            done(QImage());
        return;
    }
    const QString address = url.toString();
    drawnAt = stepped(drawnAt);
    const QString key = memoryKey(address, drawnAt);
    if (const QImage *hit = m_memory.object(key)) {
        if (done)
            done(*hit);
        return;
    }
    Waiter waiter{receiver, std::move(done), drawnAt};
    if (const auto decoding = m_decoding.find(key); decoding != m_decoding.end()) {
        decoding->append(std::move(waiter));
        return;
    }
    const bool started = m_waiting.contains(address);
    m_waiting[address].append(std::move(waiter));
    if (!started)
        fetch(url);
}

void ImageLoader::fetch(const QUrl &url)
{
    const NetworkPolicy::Limits &limits = NetworkPolicy::limits();
    QNetworkRequest request(url);
    NetworkPolicy::prepare(request, limits.pictureReadTimeout);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply *reply = m_network->get(request);
    // A host that trickles the picture would otherwise keep its tiles waiting.
    ReplyWatchdog::withDeadline(reply, limits.pictureDeadline);
    connect(reply, &QNetworkReply::finished, this, [this, reply, address = url.toString()] {
        reply->deleteLater();
        if (reply->error() == QNetworkReply::NoError) {
            decode(address, reply->readAll());
            return;
        }
        Log::debug(u"Picture not loaded from "_s + NetworkPolicy::loggable(reply->url()) + u": "_s
                   + reply->errorString());
        const QList<Waiter> waiters = m_waiting.take(address);
        for (const Waiter &w : waiters) {
            if (w.receiver && w.done)
                w.done(QImage());
        }
    });
}

void ImageLoader::decode(const QString &address, const QByteArray &bytes)
{
    // One decode for each size asked for; a waiter that comes meanwhile for
    // one of them joins it.
    QList<Waiter> waiters = m_waiting.take(address);
    QList<QSize> sizes;
    for (Waiter &w : waiters) {
        const QString key = memoryKey(address, w.drawnAt);
        if (!m_decoding.contains(key))
            sizes.append(w.drawnAt);
        m_decoding[key].append(std::move(w));
    }
    // Decoding a large picture takes long enough to stutter the UI.
    QPointer<ImageLoader> self(this);
    for (const QSize drawnAt : std::as_const(sizes)) {
        QThreadPool::globalInstance()->start([self, key = memoryKey(address, drawnAt), bytes, drawnAt] {
            const QImage image = decodeAt(bytes, drawnAt);
            if (self)
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, key, image] {
                        if (self)
                            self->finish(key, image);
                    },
                    Qt::QueuedConnection);
        });
    }
}

void ImageLoader::finish(const QString &key, const QImage &image)
{
    if (!image.isNull())
        m_memory.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    const QList<Waiter> waiters = m_decoding.take(key);
    for (const Waiter &w : waiters) {
        if (w.receiver && w.done)
            w.done(image);
    }
}
