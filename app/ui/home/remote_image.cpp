/*
 * Fetches pictures by http, https or file address through one shared network manager, and keeps
 * the decoded images in a process-wide cache keyed by address. load() answers at once from the
 * cache. Otherwise it starts a request, aborts it once it passes 16 MB, and on success decodes the
 * image, caches it, and calls done if the receiver still exists.
 */
#include "home/remote_image.h"

#include "log.h"

#include <QCache>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMaxImageBytes = 16 * 1024 * 1024;

QNetworkAccessManager &network()
{
    // Created once, on first use, and kept for the whole process, with a 20 second transfer
    // timeout.
    static QNetworkAccessManager *manager = [] {
        auto *created = new QNetworkAccessManager;
        created->setTransferTimeout(20000);
        created->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        return created;
    }();
    return *manager;
}

QCache<QString, QImage> &cache()
{
    // Weighed in kilobytes: about 64 MB of decoded pictures.
    static QCache<QString, QImage> images(64 * 1024);
    return images;
}

} // namespace

void RemoteImage::load(const QString &address, QObject *receiver, std::function<void(const QImage &)> done)
{
    const QUrl url(address);
    // Invalid addresses and any other scheme return without ever calling done.
    if (!url.isValid() || (url.scheme() != u"http"_s && url.scheme() != u"https"_s && url.scheme() != u"file"_s))
        return;
    if (const QImage *cached = cache().object(address)) {
        done(*cached);
        return;
    }
    QNetworkRequest request(url);
    request.setMaximumRedirectsAllowed(5);
    QNetworkReply *reply = network().get(request);
    QPointer<QObject> guard(receiver);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // Aborting ends the reply with an error, so the finished handler delivers nothing.
        if (received > kMaxImageBytes)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, guard, address, done = std::move(done)] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            Log::debug(u"Picture not loaded: "_s + address);
            return;
        }
        QImage image;
        if (!image.loadFromData(reply->readAll()) || image.isNull())
            return;
        // Cost in kilobytes, at least 1, to match the 64 * 1024 capacity; a decoded image of
        // 4,000,000 bytes costs 3906.
        cache().insert(address, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
        // The image is cached even when the receiver is gone, so a later load of the same address
        // is served from memory.
        if (guard)
            done(image);
    });
}
