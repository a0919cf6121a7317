#pragma once

// The configured HTTP client of the REST service (made by DioService::client()).
//
// One client serves one operation: it owns its own QNetworkAccessManager, so
// no cookies, connections or credentials survive the operation. Every request
// carries the JSON content type, the service's user agent and the API key,
// follows at most as many redirects as the network policy allows (never to a
// less secure scheme), always verifies certificates, and ends when the policy's
// read time-out or overall deadline runs out. Redirects are followed here
// rather than by Qt, so that no hop takes the API key to another host or to a
// less secure scheme.
//
// Replies come back as RestReply, never as exceptions: either the service's
// answer (whatever its status), or the short cause why none could be had
// (TransportFailure's words), which the caller may show after "Error: ".

#include "core/models/json_read.h"
#include "core/result.h"
#include "core/services/response_body.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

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

// An answer of the service, whatever its status.
struct RestResponse
{
    int status = 0;
    // The body as a plain JSON value: decoded JSON for a JSON content type,
    // else a JSON text. Absent when the response had no body.
    ResponseBody body;

    // Status 200 to 299; any other status carries the failure body.
    bool ok() const { return status >= 200 && status <= 299; }
};

// The answer, or why there is none: refused, timed out, cut short,
// malformed, oversized, or redirected where it may not go.
using RestReply = Result<RestResponse>;

class RestClient
{
public:
    struct Options
    {
        QString baseUrl;
        QString apiKey;
        // The network policy's REST limits (DioService fills them in).
        std::chrono::milliseconds readTimeout{};
        std::chrono::milliseconds deadline{};
        qint64 maxBodyBytes = 0;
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
    // One request's outcome: a reply, or the address a 3xx sends it to. The
    // detail says more than the reply's short cause, for the log only.
    struct Exchange
    {
        RestReply reply = RestReply::failure({});
        std::optional<QUrl> redirect;
        int status = 0;
        QString detail;
    };

    QNetworkRequest request(const QUrl &url, bool jsonBody) const;
    QCoro::Task<Exchange> finish(QNetworkReply *reply, std::chrono::milliseconds deadline);
    static void logOutcome(const QByteArray &method, const QUrl &url, const Exchange &exchange);

    Options m_options;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};
