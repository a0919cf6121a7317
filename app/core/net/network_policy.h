#pragma once

// The one network policy of the application. The REST client, the download
// service, the picture loader and the push channel take their time-outs,
// redirect rules, user agent and the form an address takes in the log from
// here and nowhere else.
//
// Two clocks bound every exchange: a read time-out, restarted by every byte
// that moves, ends a connection that has gone silent; and a second bound ends
// one that never goes silent but never gets anywhere either (a peer that
// trickles one byte every few seconds): REST requests have an overall
// deadline, downloads a least amount of progress per period, pictures both.

#include "core/models/json_read.h"
#include "core/result.h"

#include <QByteArray>
#include <QString>

#include <chrono>

class QNetworkRequest;
class QUrl;

class NetworkPolicy
{
public:
    struct Limits
    {
        // No byte moved for this long ends the exchange (connect, send and receive alike).
        std::chrono::milliseconds readTimeout{60'000};
        // A REST request (with its redirects) ends after this long, whatever moves.
        std::chrono::milliseconds restDeadline{60'000};
        // The largest REST answer accepted; a larger one fails the request.
        qint64 maxRestBodyBytes = 64 * 1024 * 1024;
        // A download that moves fewer than stallBytes in a stallPeriod is stopped.
        std::chrono::milliseconds stallPeriod{60'000};
        qint64 stallBytes = 16 * 1024;
        // Pictures are decoration: they give up sooner.
        std::chrono::milliseconds pictureReadTimeout{30'000};
        std::chrono::milliseconds pictureDeadline{60'000};
    };

    // Redirects followed per request, by every client.
    static constexpr int kMaxRedirects = 5;

    NetworkPolicy() = delete;

    static const Limits &limits();
    // Tests shorten the clocks; everything made afterwards follows.
    static void setLimits(const Limits &limits);

    // What the REST service is told it talks to; it expects exactly this.
    static QByteArray restUserAgent();
    // What every other peer (media servers, picture hosts, the push channel) is told.
    static QByteArray userAgent();

    // A request to anything but the REST service: the user agent, the read
    // time-out, and redirects followed up to the limit but never from https
    // to http. The REST client follows its own stricter redirect rule.
    static void prepare(QNetworkRequest &request, std::chrono::milliseconds readTimeout);

    // Whether a request that carries a key may take a hop from `from` to `to`:
    // another port on the same host, or from http to https, yes; another host
    // would receive the key, another scheme or plain http might show it.
    static Result<void> checkKeyedRedirect(const QUrl &from, const QUrl &to);

    // The same rules for a plug-in that cannot include the core (the push
    // client in the host): handed over among its options under "network" as
    // {"userAgent", "readTimeoutMs", "maxRedirects"}.
    static Json pluginOptions();

    // An address as it may appear in the log: no user name or password, no
    // query (it may carry parameters), no fragment.
    static QString loggable(const QUrl &url);
};
