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

// Decodes within ImageLoader::kMaxSide: a camera picture (4000 × 3000 takes
// 48 MB decoded) is drawn on a card or a banner a few hundred units wide, and
// a reader that scales while decoding never holds the full picture.
QImage decodeBounded(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > ImageLoader::kMaxSide || size.height() > ImageLoader::kMaxSide))
        reader.setScaledSize(size.scaled(ImageLoader::kMaxSide, ImageLoader::kMaxSide, Qt::KeepAspectRatio));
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

void ImageLoader::load(const QUrl &url, QObject *receiver, Callback done)
{
    const QString key = url.toString();
    // Pictures come from the web; anything else (a local file named by a
    // record, an address without a host) is not fetched.
    if (!isWebAddress(url)) {
        if (done)
            done(QImage());
        return;
    }
    if (const QImage *hit = m_memory.object(key)) {
        if (done)
            done(*hit);
        return;
    }
    const bool started = m_waiting.contains(key);
    m_waiting[key].append(Waiter{receiver, std::move(done)});
    if (started)
        return;

    const NetworkPolicy::Limits &limits = NetworkPolicy::limits();
    QNetworkRequest request(url);
    NetworkPolicy::prepare(request, limits.pictureReadTimeout);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply *reply = m_network->get(request);
    // A host that trickles the picture would otherwise keep its tiles waiting.
    ReplyWatchdog::withDeadline(reply, limits.pictureDeadline);
    connect(reply, &QNetworkReply::finished, this, [this, reply, key] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            Log::debug(u"Picture not loaded from "_s + NetworkPolicy::loggable(reply->url()) + u": "_s
                       + reply->errorString());
            finish(key, QImage());
            return;
        }
        const QByteArray bytes = reply->readAll();
        // Decoding a large picture takes long enough to stutter the UI.
        QPointer<ImageLoader> self(this);
        QThreadPool::globalInstance()->start([self, key, bytes] {
            const QImage image = decodeBounded(bytes);
            if (self)
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, key, image] {
                        if (self)
                            self->finish(key, image);
                    },
                    Qt::QueuedConnection);
        });
    });
}

void ImageLoader::finish(const QString &key, const QImage &image)
{
    if (!image.isNull())
        m_memory.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    const QList<Waiter> waiters = m_waiting.take(key);
    for (const Waiter &w : waiters) {
        if (w.receiver && w.done)
            w.done(image);
    }
}
