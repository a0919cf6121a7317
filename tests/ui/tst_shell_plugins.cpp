// The host's desktop plug-ins against real parts: the push client on a real
// qn-service push channel, the local notifications on a private session bus
// with a small notification server of the test's own, and the URL launcher's
// scheme rule.

#include "core/services/notification_service.h"
#include "fixtures/notification_bus.h"
#include "fixtures/qn_service.h"
#include "platform/platform_registry.h"
#include "plugins/desktop_local_notifications.h"
#include "plugins/desktop_push_client.h"
#include "plugins/desktop_url_launcher.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The notification server's bus name. The test registers it for its fake server, and takes it away
// to act as a desktop without one.
const QString kNotifications = u"org.freedesktop.Notifications"_s;

} // namespace

// initTestCase starts a private session bus and the fake server before any other slot runs. The
// later slots share that bus and server, and one of them takes the server's name away and gives it
// back through a scope guard.
class TstShellPlugins : public QObject
{
    Q_OBJECT

private:
    // Posts one JSON body to the service's publish endpoint with its API key and waits up to 5 s
    // for the reply. It returns the HTTP status, which is 0 when no status arrived.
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

    PrivateSessionBus m_bus;
    FakeNotificationServer m_server;
    // A separately named connection, so the server side talks to the bus apart from the default
    // session connection the plug-ins use. It is held by pointer so cleanup can drop it before
    // disconnecting by name.
    std::unique_ptr<QDBusConnection> m_serverConnection;

private Q_SLOTS:
    void initTestCase()
    {
        // Before anything in the process reaches for the session bus.
        QString error;
        QVERIFY2(m_bus.start(&error), qPrintable(error));
        // Later session-bus connections in the process read this variable, so the plug-ins reach
        // the private bus instead of the desktop's.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
        m_serverConnection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_bus.address(), u"notification-server"_s));
        QVERIFY2(m_serverConnection->isConnected(), qPrintable(m_serverConnection->lastError().message()));
        // Exporting all slots and signals lets Notify calls reach the fake, and lets its
        // ActionInvoked and NotificationClosed emits go out on the bus.
        QVERIFY(m_serverConnection->registerObject(u"/org/freedesktop/Notifications"_s, &m_server,
                                                   QDBusConnection::ExportAllSlots
                                                       | QDBusConnection::ExportAllSignals));
        QVERIFY(m_serverConnection->registerService(kNotifications));
    }

    void cleanupTestCase()
    {
        // The handle is released first and then the named connection is closed, reversing the
        // set-up order.
        m_serverConnection.reset();
        QDBusConnection::disconnectFromBus(u"notification-server"_s);
    }

    void notificationsReachTheDesktopServer()
    {
        DesktopLocalNotifications desktop;
        PlatformRegistry::setLocalNotifications(&desktop);
        // The guard clears the registry even when a check fails and returns early, so later slots
        // never find a destroyed object there.
        const auto unregister = qScopeGuard([] { PlatformRegistry::setLocalNotifications(nullptr); });
        m_server.shown.clear();

        // NotificationService is initialised before anything is shown, and each coroutine is
        // driven to completion with waitFor.
        QCoro::waitFor(NotificationService::init());
        QCoro::waitFor(
            NotificationService::show(PushMessage{std::nullopt, u"New notes"_s, u"Chapter 4 is up"_s, {}}));
        QCOMPARE(m_server.shown.size(), 1);
        const FakeNotificationServer::Shown first = m_server.shown.constFirst();
        QCOMPARE(first.app, u"Quenlo"_s);
        QCOMPARE(first.summary, u"New notes"_s);
        QCOMPARE(first.body, u"Chapter 4 is up"_s);
        QVERIFY(first.actions.contains(u"default"_s));
        QCOMPARE(first.hints.value(u"category"_s).toString(), u"message"_s);
        // Normal urgency: a critical one would stay on screen until dismissed.
        QCOMPARE(first.hints.value(u"urgency"_s).toInt(), 1);

        // Opening it and closing it by hand come back as the library's events.
        QSignalSpy opened(&desktop, &LocalNotifications::actionReceived);
        QSignalSpy dismissed(&desktop, &LocalNotifications::dismissActionReceived);
        // An event for a notification that is not ours is ignored; the bus
        // keeps the order, so it has been handled once the next one arrives.
        Q_EMIT m_server.ActionInvoked(first.id + 100, u"default"_s);
        // The event with first.id + 100 stands for a notification the fake never issued; only this
        // second event may reach the spy.
        Q_EMIT m_server.ActionInvoked(first.id, u"default"_s);
        QTRY_VERIFY(!opened.isEmpty());
        QCOMPARE(opened.size(), 1);
        // The signal's first argument carries the action. Its channel key comes from the action
        // name, and its id must fall between 0 and 9.
        const auto action = opened.constFirst().constFirst().value<ReceivedAction>();
        QCOMPARE(action.channelKey, u"default"_s);
        QVERIFY(action.id >= 0 && action.id <= 9);
        // Reason 2 is the notification specification's code for a dismissal by the user.
        Q_EMIT m_server.NotificationClosed(first.id, 2);
        QTRY_COMPARE(dismissed.size(), 1);
    }

    void withoutAServerNothingIsShown()
    {
        // The guard re-registers the name afterwards, so the server is back for any later slot.
        QVERIFY(m_serverConnection->unregisterService(kNotifications));
        const auto reregister = qScopeGuard([this] { m_serverConnection->registerService(kNotifications); });
        DesktopLocalNotifications desktop;
        // Retried because the plug-in may only see the name gone after the bus has told it. The
        // check must report false before showing is attempted.
        QTRY_VERIFY(!QCoro::waitFor(desktop.isNotificationAllowed()));
        PlatformRegistry::setLocalNotifications(&desktop);
        const auto unregister = qScopeGuard([] { PlatformRegistry::setLocalNotifications(nullptr); });
        m_server.shown.clear();
        QCoro::waitFor(NotificationService::init());
        QCoro::waitFor(NotificationService::show(PushMessage{std::nullopt, u"t"_s, u"b"_s, {}}));
        QVERIFY(m_server.shown.isEmpty());
    }

    // Starts its own service process for this slot, so the channel is real. initialize takes the
    // subscribe URL and the API key as JSON options.
    void pushMessagesArriveOnTheChannel()
    {
        QnServiceProcess service;
        QString error;
        QVERIFY2(service.start(&error), qPrintable(error));
        DesktopPushClient push;
        QSignalSpy received(&push, &PushClient::messageReceived);
        QCoro::waitFor(
            push.initialize({{"url", QString(service.baseUrl() + u"push/subscribe"_s).toStdString()},
                             {"apiKey", service.apiKey().toStdString()}}));
        QCoro::waitFor(push.subscribeToTopic(u"promo"_s));
        QTRY_VERIFY_WITH_TIMEOUT(push.connected(), 5000);

        // Publish until the subscription is in place on the service's side.
        QTRY_VERIFY_WITH_TIMEOUT(
            (publish(service,
                     R"({"topic":"promo","title":"New notes","body":"Semester 3","data":{"id":"n1"}})"),
             !received.isEmpty()),
            5000);
        // Each retry of the check above publishes again and the comma operator discards the
        // status, so this may be any of those copies; all carry the same fields. The topic is
        // added to the data map beside the published id.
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
        // Reads the title of the PushMessage carried by the i-th recorded signal.
        const auto titleAt = [&received](qsizetype i) {
            return received.at(i).constFirst().value<PushMessage>().title;
        };
        // The other topic's message was published before second. Once second is the last one
        // recorded, a scan over all recorded messages shows x never arrived.
        QTRY_VERIFY_WITH_TIMEOUT(!received.isEmpty() && titleAt(received.size() - 1) == u"second"_s, 5000);
        for (qsizetype i = 0; i < received.size(); ++i)
            QVERIFY(titleAt(i) != u"x"_s);
    }

    void malformedEventsAreDropped()
    {
        // decode rejects text that is not JSON and JSON that is not an object.
        QVERIFY(!DesktopPushClient::decode("not json"));
        QVERIFY(!DesktopPushClient::decode("[1,2]"));
        // A title that is not a string is dropped without rejecting the message. Data values keep
        // numbers and booleans typed, and a nested object is kept as its compact JSON text.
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
        // Returns true when initialize throws; the catch turns a refusal into a value that waitFor
        // can hand back.
        const auto refused = [&push](nlohmann::ordered_json options) -> QCoro::Task<bool> {
            try {
                co_await push.initialize(std::move(options));
            } catch (const std::exception &) {
                co_return true;
            }
            co_return false;
        };
        // A file URL, an object with no url and an array are each refused. The http address is
        // accepted although nothing listens on port 9, so initialize completes without reaching a
        // server.
        QVERIFY(QCoro::waitFor(refused({{"url", "file:///etc/passwd"}})));
        QVERIFY(QCoro::waitFor(refused(nlohmann::ordered_json::object())));
        QVERIFY(QCoro::waitFor(refused(nlohmann::ordered_json::array())));
        QVERIFY(!QCoro::waitFor(refused({{"url", "http://127.0.0.1:9/public/api/push/subscribe"}})));
    }

    void urlLauncherOpensOnlyWebPhoneAndMail_data()
    {
        // The scheme comparison ignores case and a web address needs a host. Any scheme other than
        // http, https, tel and mailto is refused, and so is an empty URL.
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
