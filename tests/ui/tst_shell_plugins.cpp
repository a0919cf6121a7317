// The host's desktop plug-ins against real parts: the push client on a real
// qn-service push channel, and the URL launcher's scheme rule.

#include "fixtures/qn_service.h"
#include "plugins/desktop_push_client.h"
#include "plugins/desktop_url_launcher.h"

#include <QCoroTask>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TstShellPlugins : public QObject
{
    Q_OBJECT

private:
    int publish(QnServiceProcess &service, const QByteArray &body)
    {
        QNetworkAccessManager network;
        QNetworkRequest request(QUrl(service.baseUrl() + u"push/publish"_s));
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        request.setRawHeader("X-API-KEY", service.apiKey().toUtf8());
        QNetworkReply *reply = network.post(request, body);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        finished.wait(5000);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        return status;
    }

private Q_SLOTS:
    void pushMessagesArriveOnTheChannel()
    {
        QnServiceProcess service;
        QString error;
        QVERIFY2(service.start(&error), qPrintable(error));
        DesktopPushClient push;
        QSignalSpy received(&push, &PushClient::messageReceived);
        QCoro::waitFor(push.initialize({{"url", QString(service.baseUrl() + u"push/subscribe"_s).toStdString()},
                                        {"apiKey", service.apiKey().toStdString()}}));
        QCoro::waitFor(push.subscribeToTopic(u"promo"_s));
        QTRY_VERIFY_WITH_TIMEOUT(push.connected(), 5000);

        // Publish until the subscription is in place on the service's side.
        QTRY_VERIFY_WITH_TIMEOUT(
            (publish(service, R"({"topic":"promo","title":"New notes","body":"Semester 3","data":{"id":"n1"}})"),
             !received.isEmpty()),
            5000);
        const PushMessage message = received.constFirst().constFirst().value<PushMessage>();
        QCOMPARE(message.title, std::optional<QString>(u"New notes"_s));
        QCOMPARE(message.body, std::optional<QString>(u"Semester 3"_s));
        QCOMPARE(message.data.value(u"id"_s).toString(), u"n1"_s);
        QCOMPARE(message.data.value(u"topic"_s).toString(), u"promo"_s);

        // Another topic's messages never arrive. Copies of the first message
        // published while the subscription settled may still be on their way,
        // so wait for the second one itself; the channel keeps the order.
        publish(service, R"({"topic":"other","title":"x"})");
        publish(service, R"({"topic":"promo","title":"second"})");
        const auto titleAt = [&received](qsizetype i) { return received.at(i).constFirst().value<PushMessage>().title; };
        QTRY_VERIFY_WITH_TIMEOUT(!received.isEmpty() && titleAt(received.size() - 1) == u"second"_s, 5000);
        for (qsizetype i = 0; i < received.size(); ++i)
            QVERIFY(titleAt(i) != u"x"_s);
    }

    void malformedEventsAreDropped()
    {
        QVERIFY(!DesktopPushClient::decode("not json"));
        QVERIFY(!DesktopPushClient::decode("[1,2]"));
        const auto message = DesktopPushClient::decode(R"({"title":5,"data":{"n":3,"b":true,"o":{"k":1}}})");
        QVERIFY(message);
        QVERIFY(!message->title);
        QCOMPARE(message->data.value(u"n"_s).toLongLong(), 3);
        QCOMPARE(message->data.value(u"b"_s).toBool(), true);
        QCOMPARE(message->data.value(u"o"_s).toString(), u"{\"k\":1}"_s);
    }

    void pushChannelMustBeAWebAddress()
    {
        DesktopPushClient push;
        const auto refused = [&push](nlohmann::ordered_json options) -> QCoro::Task<bool> {
            try {
                co_await push.initialize(std::move(options));
            } catch (const std::exception &) {
                co_return true;
            }
            co_return false;
        };
        QVERIFY(QCoro::waitFor(refused({{"url", "file:///etc/passwd"}})));
        QVERIFY(QCoro::waitFor(refused(nlohmann::ordered_json::object())));
        QVERIFY(QCoro::waitFor(refused(nlohmann::ordered_json::array())));
        QVERIFY(!QCoro::waitFor(refused({{"url", "http://127.0.0.1:9/public/api/push/subscribe"}})));
    }

    void urlLauncherOpensOnlyWebPhoneAndMail_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << u"https://example.org/download"_s << true;
        QTest::newRow("http") << u"http://example.org"_s << true;
        QTest::newRow("tel") << u"tel:+919876500001"_s << true;
        QTest::newRow("mailto") << u"mailto:help@example.org"_s << true;
        QTest::newRow("upper-case scheme") << u"HTTPS://example.org"_s << true;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
        QTest::newRow("custom handler") << u"ms-settings:privacy"_s << false;
        QTest::newRow("web without host") << u"https:///nothing"_s << false;
        QTest::newRow("empty") << QString() << false;
    }

    void urlLauncherOpensOnlyWebPhoneAndMail()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(DesktopUrlLauncher::allowed(QUrl(url)), allowed);
    }
};

QTEST_MAIN(TstShellPlugins)
#include "tst_shell_plugins.moc"
