#pragma once

// Pictures of the home page (banners, course images) fetched from their web
// addresses, kept in a small memory cache. A picture that cannot be fetched
// or decoded is never delivered: its tile keeps its dark background.

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

class RemoteImage
{
public:
    RemoteImage() = delete;

    // Calls done with the picture once it is there, unless receiver is gone by then.
    static void load(const QString &address, QObject *receiver, std::function<void(const QImage &)> done);
};
