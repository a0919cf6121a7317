/*
 * Runs blocking HTTP exchanges with the service. httpCall sends one request through a local
 * QNetworkAccessManager and waits in a nested event loop for its status, body and headers; api
 * builds on it by prefixing the base URL, serialising a JSON body and adding the X-API-KEY header.
 * For bytes a client library would not send, rawRequest writes the request text, rawExchange sends
 * it over a plain socket until the service closes, and statusOf and bodyOf take the answer apart.
 * connectTo hands back a socket for tests that drive a connection themselves.
 */
#pragma once

// Synchronous HTTP calls against the suite's qn-service, for the service tests.

#include "fixtures/qn_service.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>

#include <nlohmann/json.hpp>

#include <utility>

using Json = nlohmann::ordered_json;

// status stays 0 when the reply carries no HTTP status, as after a failed connection or a timeout.
struct HttpResult
{
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;

    // Parses without throwing: a body that is not JSON gives a discarded value, which
    // is_discarded() detects.
    Json json() const { return Json::parse(body.toStdString(), nullptr, false); }
    QByteArray header(const QByteArray &name) const
    {
        // Header names compare case-insensitively; the first match wins and a missing header gives
        // an empty array.
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

struct HttpCall
{
    QString url;
    QByteArray verb = "GET";
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    // When set, the reply becomes its parent and deletes it.
    QHttpMultiPart *multipart = nullptr; // taken over
};

inline HttpResult httpCall(const HttpCall &call)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(call.url)};
    // Bounds the nested loop: a stalled transfer ends after 20 s with an error and status 0.
    request.setTransferTimeout(20000);
    if (!call.body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    for (const auto &[name, value] : call.headers)
        request.setRawHeader(name, value);
    // A multipart call is always a POST; verb and body are then ignored.
    QNetworkReply *reply = call.multipart ? manager.post(request, call.multipart)
                                          : manager.sendCustomRequest(request, call.verb, call.body);
    if (call.multipart)
        call.multipart->setParent(reply);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Without this check, a reply that finished before the connect would leave exec() waiting for
    // a signal that never comes.
    if (!reply->isFinished())
        loop.exec();
    HttpResult result;
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    reply->deleteLater();
    return result;
}

// A call to path (relative to the API base) carrying the service's key.
inline HttpResult api(QnServiceProcess &service, const QString &path, const QByteArray &verb = "GET",
                      const Json &body = nullptr)
{
    HttpCall call;
    call.url = service.baseUrl() + path;
    call.verb = verb;
    // The default null body sends nothing and no Content-Type; Json::object() would send "{}".
    if (!body.is_null())
        call.body = QByteArray::fromStdString(body.dump());
    call.headers.push_back({"X-API-KEY", service.apiKey().toUtf8()});
    return httpCall(call);
}

// A record without "id" still adds an empty entry, so positions line up with the list; anything
// that is not an array gives an empty list.
inline QStringList idsOf(const Json &list)
{
    QStringList out;
    if (list.is_array()) {
        for (const Json &record : list)
            out << QString::fromStdString(record.value("id", std::string()));
    }
    return out;
}

// A request written by hand, for what a well-behaved client library would not send.
inline QByteArray rawRequest(const QnServiceProcess &service, const QByteArray &method,
                             const QByteArray &path, const QByteArray &body = {},
                             const QByteArray &extraHeaders = {})
{
    const QUrl base(service.baseUrl());
    QByteArray out = method + ' ' + base.path().toUtf8() + path + " HTTP/1.1\r\nHost: " + base.host().toUtf8()
        + "\r\nX-API-KEY: " + service.apiKey().toUtf8() + "\r\nConnection: close\r\n" + extraHeaders;
    if (!body.isEmpty())
        out +=
            "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    return out + "\r\n" + body;
}

inline QTcpSocket *connectTo(const QnServiceProcess &service, QObject *parent = nullptr)
{
    const QUrl base(service.baseUrl());
    auto *socket = new QTcpSocket(parent);
    // The connection is not checked here; the caller tests the socket's state and owns it unless a
    // parent is given.
    socket->connectToHost(base.host(), static_cast<quint16>(base.port()));
    socket->waitForConnected(5000);
    return socket;
}

// Sends bytes on a fresh connection and reads until the service closes it.
inline QByteArray rawExchange(const QnServiceProcess &service, const QByteArray &bytes, int timeoutMs = 10000)
{
    QTcpSocket socket;
    const QUrl base(service.baseUrl());
    socket.connectToHost(base.host(), static_cast<quint16>(base.port()));
    // An empty result makes statusOf return 0.
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(bytes);
    QByteArray answer;
    const QDeadlineTimer deadline(timeoutMs);
    // Polls in slices of at most 100 ms, so the loop stops soon after the service closes or the
    // deadline passes.
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 100)));
        answer += socket.readAll();
    }
    // Picks up bytes that arrived together with the close.
    return answer + socket.readAll();
}

// The status of a raw answer ("HTTP/1.1 400 Bad Request" gives 400); 0 without one.
inline int statusOf(const QByteArray &answer)
{
    // "HTTP/1.1 " is 9 characters, so 12 ensures three status digits follow.
    if (!answer.startsWith("HTTP/1.1 ") || answer.size() < 12)
        return 0;
    return answer.mid(9, 3).toInt();
}

// The body of the first answer in a raw exchange.
inline Json bodyOf(const QByteArray &answer)
{
    const qsizetype end = answer.indexOf("\r\n\r\n");
    if (end < 0)
        return Json(Json::value_t::discarded);
    qsizetype length = answer.size() - end - 4;
    // Searching the lower-cased head for a leading \r\n skips the status line; 18 is the length of
    // "\r\ncontent-length: ", and the value runs to the next \r\n.
    const qsizetype header = answer.left(end).toLower().indexOf("\r\ncontent-length: ");
    if (header >= 0)
        length =
            answer.mid(header + 18, answer.indexOf("\r\n", header + 2) - header - 18).trimmed().toLongLong();
    // Cutting at Content-Length keeps only the first answer when several arrived on one
    // connection; a body that is not JSON gives a discarded value.
    return Json::parse(answer.mid(end + 4, length).toStdString(), nullptr, false);
}
