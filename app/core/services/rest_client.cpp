#include "core/services/rest_client.h"

#include "core/log.h"
#include "core/net/network_policy.h"
#include "core/net/reply_watchdog.h"
#include "core/net/transport_failure.h"
#include "core/services/query_encoding.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QDeadlineTimer>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

const char *const kOversizedProperty = "quenloOversized";

bool isJsonContentType(const QString &headerValue)
{
    const QString mime = headerValue.section(u';', 0, 0).trimmed().toLower();
    return mime == u"application/json"_s || mime == u"text/json"_s || mime.endsWith(u"+json"_s);
}

// Errors that Qt derives from an HTTP status; everything else means the
// response (or its body) never arrived intact.
bool isStatusError(QNetworkReply::NetworkError error)
{
    return error == QNetworkReply::NoError
        || (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

} // namespace

RestClient::RestClient(Options options)
    : m_options(std::move(options))
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_manager->setTransferTimeout(static_cast<int>(m_options.readTimeout.count()));
}

RestClient::~RestClient()
{
    // The operation usually ends inside the reply's own "finished" signal, so
    // the manager goes once Qt's network code has returned, not under its feet.
    m_manager.release()->deleteLater();
}

QUrl RestClient::address(const QString &path, const QString &query) const
{
    return QUrl(query::composeAddress(m_options.baseUrl, path, query), QUrl::TolerantMode);
}

QNetworkRequest RestClient::request(const QUrl &url, bool jsonBody) const
{
    QNetworkRequest request(url);
    if (jsonBody)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader(QByteArrayLiteral("User-Agent"), NetworkPolicy::restUserAgent());
    request.setRawHeader(QByteArrayLiteral("X-API-KEY"), m_options.apiKey.toUtf8());
    // Redirects are followed by send() itself, which checks every hop before
    // the key goes out with it. Certificates stay verified (no SSL errors are
    // ever ignored).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Counts from the start of the request and restarts on every byte moved,
    // so it bounds the connect, the send and the receive alike.
    request.setTransferTimeout(static_cast<int>(m_options.readTimeout.count()));
    return request;
}

QCoro::Task<RestReply> RestClient::send(QByteArray method, QString path, QString query,
                                        std::optional<Json> body)
{
    const QUrl first = address(path, query);
    Log::info(u"REST request: "_s + QString::fromLatin1(method) + u' ' + NetworkPolicy::loggable(first));
    // One deadline for the request and all its redirects together.
    QDeadlineTimer deadline(m_options.deadline);

    QUrl url = first;
    std::optional<QByteArray> payload;
    if (body)
        payload = QByteArray::fromStdString(body->dump());
    for (int redirects = 0;; ++redirects) {
        QNetworkRequest req = request(url, true);
        QNetworkReply *reply = nullptr;
        if (payload) {
            reply = m_manager->sendCustomRequest(req, method, *payload);
        } else if (method == "GET" || method == "DELETE" || method == "HEAD") {
            reply = m_manager->sendCustomRequest(req, method);
        } else {
            req.setHeader(QNetworkRequest::ContentLengthHeader, 0);
            reply = m_manager->sendCustomRequest(req, method, QByteArray());
        }
        // Named tasks throughout: g++ 12 may destroy temporaries of a co_await
        // expression twice across the suspension.
        QCoro::Task<Exchange> pending = finish(reply, std::chrono::milliseconds(deadline.remainingTime()));
        Exchange exchange = co_await pending;
        if (!exchange.redirect) {
            logOutcome(method, first, exchange);
            co_return exchange.reply;
        }

        const Result<void> hop = redirects >= NetworkPolicy::kMaxRedirects
            ? Result<void>::failure(u"more than %1 redirects"_s.arg(NetworkPolicy::kMaxRedirects))
            : NetworkPolicy::checkKeyedRedirect(url, *exchange.redirect);
        const bool late = deadline.hasExpired();
        if (!hop) {
            exchange.reply = RestReply::failure(TransportFailure::unreadable());
            exchange.detail = hop.error();
        } else if (late) {
            exchange.reply = RestReply::failure(TransportFailure::timedOut());
            exchange.detail = u"the deadline passed while redirected"_s;
        }
        if (!hop || late) {
            logOutcome(method, first, exchange);
            co_return exchange.reply;
        }
        // As browsers do: a 303, and a 301 or 302 after a POST, continue as a GET.
        const int status = exchange.status;
        if (status == 303 || ((status == 301 || status == 302) && method == "POST")) {
            method = QByteArrayLiteral("GET");
            payload.reset();
        }
        url = *exchange.redirect;
    }
}

QCoro::Task<RestReply> RestClient::sendMultipart(QString path, std::unique_ptr<QHttpMultiPart> form)
{
    const QUrl url = address(path);
    // Qt writes the multipart content type with its boundary itself.
    const QNetworkRequest req = request(url, false);
    Log::info(u"REST request: POST "_s + NetworkPolicy::loggable(url));
    QNetworkReply *reply = m_manager->post(req, form.get());
    form.release()->setParent(reply);
    QCoro::Task<Exchange> pending = finish(reply, m_options.deadline);
    Exchange exchange = co_await pending;
    // The form has been streamed from its file; it cannot be sent again to
    // another address.
    if (exchange.redirect) {
        exchange.reply = RestReply::failure(TransportFailure::unreadable());
        exchange.detail = u"the upload was redirected"_s;
    }
    logOutcome(QByteArrayLiteral("POST"), url, exchange);
    co_return exchange.reply;
}

QCoro::Task<RestClient::Exchange> RestClient::finish(QNetworkReply *replyPtr,
                                                     std::chrono::milliseconds deadline)
{
    // The reply belongs to this call alone; it goes with the manager at the latest.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        replyPtr, [](QNetworkReply *r) { r->deleteLater(); });
    const QUrl url = reply->url();
    const qint64 cap = m_options.maxBodyBytes;
    const ReplyWatchdog *watchdog = ReplyWatchdog::withDeadline(reply.get(), deadline);

    auto guardSize = [r = reply.get(), cap](qint64 received, qint64 total) {
        if ((received > cap || total > cap) && !r->property(kOversizedProperty).toBool()) {
            r->setProperty(kOversizedProperty, true);
            // Aborted once Qt's handler has returned: Qt may not be aborted from inside it.
            QMetaObject::invokeMethod(r, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), guardSize);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [r = reply.get(), cap]() {
        const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > cap && !r->property(kOversizedProperty).toBool()) {
            r->setProperty(kOversizedProperty, true);
            QMetaObject::invokeMethod(r, &QNetworkReply::abort, Qt::QueuedConnection);
        }
    });

    if (!reply->isFinished())
        co_await reply.get();

    Exchange exchange;
    exchange.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();

    const QByteArray location = reply->rawHeader(QByteArrayLiteral("Location"));
    if (reply->property(kOversizedProperty).toBool()) {
        exchange.reply = RestReply::failure(TransportFailure::unreadable());
        exchange.detail = u"the response body is larger than %1 bytes"_s.arg(cap);
    } else if (watchdog->fired()) {
        exchange.reply = RestReply::failure(TransportFailure::timedOut());
        exchange.detail = u"no complete answer within %1 ms"_s.arg(deadline.count());
    } else if (!isStatusError(error) || exchange.status == 0) {
        exchange.reply = RestReply::failure(TransportFailure::of(error));
        exchange.detail = reply->errorString();
        if (exchange.detail.isEmpty())
            exchange.detail = u"no response"_s;
    } else if (exchange.status >= 300 && exchange.status <= 399 && !location.isEmpty()) {
        exchange.redirect = url.resolved(QUrl::fromEncoded(location));
    } else {
        const QByteArray bytes = reply->readAll();
        RestResponse response;
        response.status = exchange.status;
        if (!response.ok())
            exchange.detail = u"the service answered with status %1"_s.arg(exchange.status);
        QString unreadable;
        if (bytes.isEmpty()) {
            // No body: it stays absent.
        } else if (isJsonContentType(reply->header(QNetworkRequest::ContentTypeHeader).toString())) {
            Result<ResponseBody> body = ResponseBody::parse(bytes);
            if (body)
                response.body = std::move(body).value();
            else
                unreadable = u"the response body is not valid JSON: "_s + body.error();
        } else {
            response.body = Json(QString::fromUtf8(bytes).toStdString());
        }
        if (unreadable.isEmpty()) {
            exchange.reply = std::move(response);
        } else {
            // A reply whose body cannot be read carries nothing usable.
            exchange.reply = RestReply::failure(TransportFailure::unreadable());
            exchange.detail = unreadable;
        }
    }

    co_return exchange;
}

void RestClient::logOutcome(const QByteArray &method, const QUrl &url, const Exchange &exchange)
{
    const QString request = QString::fromLatin1(method) + u' ' + NetworkPolicy::loggable(url);
    if (exchange.reply && exchange.reply.value().ok()) {
        Log::warning(u"REST response: "_s + QString::number(exchange.status) + u' ' + request);
        return;
    }
    Log::error(u"REST failure: "_s + request);
    Log::error(u"REST failure status: "_s
               + (exchange.status > 0 ? QString::number(exchange.status) : u"none"_s));
    Log::error(
        u"REST failure error: "_s
        + (exchange.reply ? exchange.detail : exchange.reply.error() + u" ("_s + exchange.detail + u')'));
}
