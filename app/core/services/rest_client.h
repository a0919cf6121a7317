#pragma once

// The configured HTTP client of the REST service (made by DioService::client()).
//
// One client serves one operation: it owns its own QNetworkAccessManager, so
// no cookies, connections or credentials survive the operation. Every request
// carries the JSON content type, the "iOS" user agent and the API key, follows
// at most 5 redirects (never to a less secure scheme), always verifies
// certificates and is aborted after the configured time without progress.
// Redirects are followed here rather than by Qt, so that no hop takes the
// API key to another host or to a less secure scheme.
//
// Replies come back as RestReply, never as exceptions: the caller decides what
// a failure means for it.

#include "core/models/json_read.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// An error that a REST operation raises to its caller (only where its contract
// says so: a list page in a failure body that cannot be decoded, and the
// failures of upload()).
class RestError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct RestReply
{
    enum class Kind {
        Success,       // status 200 to 299
        BadResponse,   // any other status; the body is the failure body
        Transport,     // no usable response: refused, time-out, redirect loop, TLS, cut or oversized body
    };

    Kind kind = Kind::Transport;
    int status = 0;                // 0 when no status line arrived
    // The body as a plain JSON value: decoded JSON for a JSON content type,
    // else a JSON text. Absent when the response had no body (or none is usable).
    std::optional<Json> body;
    QString errorDescription;      // empty on success

    bool ok() const { return kind == Kind::Success; }
};

class RestClient
{
public:
    struct Options
    {
        QString baseUrl;
        QString apiKey;
        std::chrono::milliseconds timeout{60'000};
        qint64 maxBodyBytes = 64 * 1024 * 1024;
    };

    explicit RestClient(Options options);
    ~RestClient();
    RestClient(const RestClient &) = delete;
    RestClient &operator=(const RestClient &) = delete;

    const Options &options() const { return m_options; }

    // The request address for path (relative to the base address) and an
    // already encoded query string.
    QUrl address(const QString &path, const QString &query = {}) const;

    // Sends method to path with the query and, when given, the JSON body.
    // A PATCH, POST or PUT without body goes out with an empty body.
    QCoro::Task<RestReply> send(QByteArray method, QString path, QString query = {},
                                std::optional<Json> body = std::nullopt);

    // POSTs a multipart form to path; the client takes the form over.
    QCoro::Task<RestReply> sendMultipart(QString path, std::unique_ptr<QHttpMultiPart> form);

private:
    // One request's outcome: a reply, or the address a 3xx sends it to.
    struct Exchange
    {
        RestReply reply;
        std::optional<QUrl> redirect;
    };

    QNetworkRequest request(const QUrl &url, bool jsonBody) const;
    QCoro::Task<Exchange> finish(QNetworkReply *reply);
    static void logOutcome(const QByteArray &method, const QUrl &url, const RestReply &reply);

    Options m_options;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};
