#pragma once

// Reading the records a route carries: each page of the catalogue is opened
// with the records it shows, as their JSON. A record that is missing or does
// not decode reads as an empty one, so a bad route shows an empty page
// instead of ending the application.

#include "core/config/routes.h"
#include "core/log.h"

#include <exception>

template<typename Record>
Record routeRecord(const Route &route, const char *key)
{
    const Json *json = jsonread::member(route.params(), key);
    if (!json || !json->is_object())
        return Record{};
    try {
        return Record::fromJson(*json);
    } catch (const std::exception &error) {
        Log::warning(QStringLiteral("Route ") + route.name() + QStringLiteral(" carries an unreadable ")
                     + QString::fromLatin1(key) + QStringLiteral(": ") + QString::fromUtf8(error.what()));
        return Record{};
    }
}
