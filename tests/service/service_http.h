#pragma once

// Synchronous HTTP calls against the suite's qn-service, for the service tests.

#include "fixtures/qn_service.h"

#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <nlohmann/json.hpp>

#include <utility>

using Json = nlohmann::ordered_json;

struct HttpResult
{
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;

    Json json() const { return Json::parse(body.toStdString(), nullptr, false); }
    QByteArray header(const QByteArray &name) const
    {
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
    QHttpMultiPart *multipart = nullptr; // taken over
};

inline HttpResult httpCall(const HttpCall &call)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(call.url)};
    request.setTransferTimeout(20000);
    if (!call.body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    for (const auto &[name, value] : call.headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = call.multipart ? manager.post(request, call.multipart)
                                          : manager.sendCustomRequest(request, call.verb, call.body);
    if (call.multipart)
        call.multipart->setParent(reply);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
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
    if (!body.is_null())
        call.body = QByteArray::fromStdString(body.dump());
    call.headers.push_back({"X-API-KEY", service.apiKey().toUtf8()});
    return httpCall(call);
}

inline QStringList idsOf(const Json &list)
{
    QStringList out;
    if (list.is_array()) {
        for (const Json &record : list)
            out << QString::fromStdString(record.value("id", std::string()));
    }
    return out;
}
