// The push channel: a subscriber's event stream receives what is published
// to its topics, and a subscriber that goes away stops counting.

#include "service_http.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestPush : public QObject
{
    Q_OBJECT

private:
    // The service gets a 100 ms push keepalive on its command line, so an idle stream is written
    // to often; the final check of publishedMessageReachesSubscriber depends on a write reaching
    // the closed stream.
    QnServiceProcess m_service{{false, {u"--push-keepalive-ms"_s, u"100"_s}}};
    QNetworkAccessManager m_manager;

    // The reply stays open as a stream and belongs to the caller, who must abort it and call
    // deleteLater; topics is a comma-separated list placed straight into the query.
    QNetworkReply *subscribe(const QString &topics)
    {
        QNetworkRequest request{QUrl(m_service.baseUrl() + u"push/subscribe?topics="_s + topics)};
        request.setRawHeader("X-API-KEY", m_service.apiKey().toUtf8());
        return m_manager.get(request);
    }

    int publish(const Json &message)
    {
        // Yields -1 when the answer has no "delivered" member, so a malformed answer never passes
        // for a real count of 0.
        return api(m_service, u"push/publish"_s, "POST", message).json().value("delivered", -1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
    }

    void publishedMessageReachesSubscriber()
    {
        QNetworkReply *reply = subscribe(u"promo,news"_s);
        QByteArray stream;
        // Both stream and reply are captured by reference, so the reply must be aborted before the
        // test returns and these locals go away.
        connect(reply, &QNetworkReply::readyRead, this, [&] { stream += reply->readAll(); });
        // Waiting for the ": subscribed" line ensures the subscription is registered; publishing
        // earlier could count 0 deliveries.
        QTRY_VERIFY(stream.contains(": subscribed"));
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(), u"text/event-stream"_s);

        // No subscriber listens to "other", so nobody receives it and the count is 0.
        QCOMPARE(publish({{"topic", "other"}, {"title", "x"}, {"body", "y"}, {"data", Json::object()}}), 0);
        QCOMPARE(
            publish({{"topic", "news"}, {"title", "Exam"}, {"body", "Results out"}, {"data", {{"id", "7"}}}}),
            1);
        QTRY_VERIFY(stream.contains("data: "));
        const qsizetype at = stream.indexOf("data: ");
        // Cuts out the payload between the 6-byte "data: " prefix and the next newline: with
        // "data: " at 100 and '\n' at 160 this is mid(106, 54).
        const QByteArray line = stream.mid(at + 6, stream.indexOf('\n', at) - at - 6);
        // With exceptions off, bad text yields a discarded value, so the comparison below fails
        // instead of throwing.
        const Json event = Json::parse(line.toStdString(), nullptr, false);
        QCOMPARE(
            event,
            Json({{"topic", "news"}, {"title", "Exam"}, {"body", "Results out"}, {"data", {{"id", "7"}}}}));
        QVERIFY(!stream.contains("\"other\""));

        reply->abort();
        reply->deleteLater();
        // The closed stream is noticed at its next write and the subscriber removed.
        QTRY_COMPARE(publish({{"topic", "news"}, {"title", "t"}, {"body", "b"}}), 0);
    }

    void shutdownEndsOpenStreams()
    {
        // A service of its own, stopped while a subscriber still listens.
        QnServiceProcess service;
        QString error;
        QVERIFY2(service.start(&error), qPrintable(error));

        QNetworkRequest request{QUrl(service.baseUrl() + u"push/subscribe?topics=promo"_s)};
        request.setRawHeader("X-API-KEY", service.apiKey().toUtf8());
        QNetworkReply *reply = m_manager.get(request);
        QByteArray stream;
        connect(reply, &QNetworkReply::readyRead, this, [&] { stream += reply->readAll(); });
        QTRY_VERIFY(stream.contains(": subscribed"));

        // Stopping must end within 5 s even with a stream open; the reply then finishing shows the
        // server closed that stream.
        QVERIFY(service.stop(5000));
        QTRY_VERIFY(reply->isFinished());
        reply->deleteLater();
    }

    void publishNeedsATopic()
    {
        QCOMPARE(api(m_service, u"push/publish"_s, "POST", {{"title", "x"}}).status, 400);
        // A subscribe with no topics is refused as well as a publish with none.
        QCOMPARE(api(m_service, u"push/subscribe"_s).status, 400);
    }
};

QTEST_GUILESS_MAIN(TestPush)
#include "tst_push.moc"
