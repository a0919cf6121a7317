// Announcements end to end: an administrator publishes one with the same
// operation the content form uses, qn-service (started with
// --announce-push) relays it to the push topic "promo", and the desktop push
// client, the notification service and the freedesktop notifications plug-in
// of a running application show it on a private session bus. Opening the
// notification only writes the handlers' log lines; the inbox stays in view.

#include "core/log.h"
#include "core/models/notification_model.h"
#include "core/services/notification_service.h"
#include "core/services/pn_handler.h"
#include "e2e/screen_harness.h"
#include "fixtures/notification_bus.h"
#include "platform/platform_registry.h"
#include "plugins/desktop_local_notifications.h"
#include "plugins/desktop_push_client.h"
#include "ui/home/home_routes.h"
#include "ui/notifications/notification_screen.h"

#include <QDBusConnection>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kNotifications = u"org.freedesktop.Notifications"_s;

} // namespace

class TestPushAnnouncements : public QObject
{
    Q_OBJECT

private:
    // Publishes a new announcement as the content form saves it.
    bool publish(const QString &title, const QString &body)
    {
        const NotificationModel record = NotificationModel::create(
            QUuid::createUuid().toString(QUuid::WithoutBraces), title, body, QString());
        const RespModel<NotificationModel> saved = QCoro::waitFor(record.createOrUpdate());
        return bool(saved.details);
    }

    bool shownWithTitle(const QString &title) const
    {
        for (const auto &shown : m_server.shown)
            if (shown.summary == title)
                return true;
        return false;
    }

    PrivateSessionBus m_bus;
    FakeNotificationServer m_server;
    std::unique_ptr<QDBusConnection> m_serverConnection;
    std::unique_ptr<ScreenHarness> m_ui;
    std::unique_ptr<DesktopLocalNotifications> m_notifications;
    std::unique_ptr<DesktopPushClient> m_push;

private Q_SLOTS:
    void initTestCase()
    {
        // Before anything in the process reaches for the session bus.
        QString error;
        QVERIFY2(m_bus.start(&error), qPrintable(error));
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
        m_serverConnection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_bus.address(), u"notification-server"_s));
        QVERIFY(m_serverConnection->isConnected());
        QVERIFY(m_serverConnection->registerObject(u"/org/freedesktop/Notifications"_s, &m_server,
                                                   QDBusConnection::ExportAllSlots
                                                       | QDBusConnection::ExportAllSignals));
        QVERIFY(m_serverConnection->registerService(kNotifications));

        QnServiceProcess::Options options;
        options.extraArgs = {u"--announce-push"_s, u"--push-keepalive-ms"_s, u"200"_s};
        m_ui = std::make_unique<ScreenHarness>(options);
        QVERIFY2(m_ui->start(&error), qPrintable(error));
        InstallationSettings settings = InstallationSettings::current();
        settings.pushUrl = m_ui->service.baseUrl() + u"push/subscribe"_s;
        InstallationSettings::setCurrent(settings);

        // The desktop's facilities as the host registers them, then the push
        // part of start-up and what the application root wires up.
        m_notifications = std::make_unique<DesktopLocalNotifications>();
        m_push = std::make_unique<DesktopPushClient>();
        PlatformRegistry::setLocalNotifications(m_notifications.get());
        PlatformRegistry::setPushClient(m_push.get());
        QVERIFY(QCoro::waitFor(NotificationService::startPushService()));
        PNHandler::registerPushListeners();
        QCoro::waitFor(NotificationService::init());
        QTRY_VERIFY_WITH_TIMEOUT(m_push->connected(), 5000);
    }

    void cleanupTestCase()
    {
        PlatformRegistry::setPushClient(nullptr);
        PlatformRegistry::setLocalNotifications(nullptr);
        m_push.reset();
        m_notifications.reset();
        m_ui.reset();
        m_serverConnection.reset();
        QDBusConnection::disconnectFromBus(u"notification-server"_s);
    }

    void aNewAnnouncementReachesTheDesktopAndOpensNothing()
    {
        m_ui->reset(u"announce"_s);
        const QString admin = m_ui->seedUser({{"phone", "+919876500001"}, {"is_admin", 1}});
        SharedPreferencesServices::setUid(admin);
        SharedPreferencesServices::setIsLoggedIn(true);
        QCoro::waitFor(m_ui->auth->getUser());
        QVERIFY(AuthController::isAdminUser());
        auto *inbox = qobject_cast<NotificationScreen *>(m_ui->show(Route(HomeRoutes::notificationsName())));
        QVERIFY(inbox);

        // The stream may be open before the service counts the subscriber:
        // publish until one announcement comes through, each under its own title.
        int published = 0;
        const auto anyTimetable = [this] {
            for (const auto &shown : m_server.shown)
                if (shown.summary.startsWith(u"Exam timetable "_s))
                    return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(
            (publish(u"Exam timetable %1"_s.arg(++published), u"Semester 3 exams start on Monday"_s),
             anyTimetable()),
            10000);
        const auto shown = m_server.shown.constLast();
        QVERIFY(shown.summary.startsWith(u"Exam timetable "_s));
        QCOMPARE(shown.body, u"Semester 3 exams start on Monday"_s);
        QCOMPARE(shown.app, u"Quenlo"_s);
        QCOMPARE(shown.hints.value(u"category"_s).toString(), u"message"_s);

        // Replacing an announcement that exists already announces nothing.
        const qsizetype before = m_server.shown.size();
        const Json stored = m_ui->service.getJson(u"rest/notifications?per_page=1"_s)["data"][0];
        const NotificationModel edited =
            NotificationModel::fromJson(stored).copyWith({.title = u"Exam timetable (edited)"_s});
        QVERIFY(QCoro::waitFor(edited.createOrUpdate()).details);
        QStringList displayed;
        const QMetaObject::Connection displays = connect(
            m_notifications.get(), &LocalNotifications::notificationDisplayed, this,
            [&displayed](const ReceivedNotification &on) { displayed.append(on.title.value_or(QString())); });
        const auto undisplay = qScopeGuard([displays] { disconnect(displays); });
        QVERIFY(publish(u"Library hours"_s, u"Open until 9 pm"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shownWithTitle(u"Library hours"_s), 10000);
        // The desktop shows it before this process has the desktop's answer
        // (and with it the notification's number there); a click comes after both.
        QTRY_VERIFY(displayed.contains(u"Library hours"_s));
        QVERIFY(!shownWithTitle(u"Exam timetable (edited)"_s));
        QVERIFY(m_server.shown.size() > before);

        // Opening it runs the handlers, which only log; the inbox stays.
        QStringList logged;
        Log::setSink([&logged](LogLevel, const QString &line) { logged.append(line); });
        // A failed check returns early: the sink must not outlive the list it fills.
        const auto unsink = qScopeGuard([] { Log::setSink({}); });
        QSignalSpy opened(m_notifications.get(), &LocalNotifications::actionReceived);
        Q_EMIT m_server.ActionInvoked(m_server.shown.constLast().id, u"default"_s);
        QTRY_VERIFY(!opened.isEmpty());
        QTRY_VERIFY(logged.filter(u"onClick"_s).size() >= 2);
        QCOMPARE(m_ui->router.top(), inbox);
        QVERIFY(m_ui->navigator.openedRoutes().isEmpty());
    }

    void withoutAPushChannelTheApplicationCarriesOn()
    {
        // An installation without [push] url: start-up goes on without push
        // messages, and local notifications still show.
        InstallationSettings settings = InstallationSettings::current();
        const QString channel = settings.pushUrl;
        settings.pushUrl.clear();
        InstallationSettings::setCurrent(settings);
        DesktopPushClient unconfigured;
        PlatformRegistry::setPushClient(&unconfigured);
        const bool started = QCoro::waitFor(NotificationService::startPushService());
        PlatformRegistry::setPushClient(m_push.get());
        settings.pushUrl = channel;
        InstallationSettings::setCurrent(settings);
        QVERIFY(!started);
        QVERIFY(!unconfigured.connected());

        QCoro::waitFor(NotificationService::show(PushMessage{std::nullopt, u"Offline notice"_s, u"b"_s, {}}));
        QVERIFY(shownWithTitle(u"Offline notice"_s));
    }
};

QTEST_MAIN(TestPushAnnouncements)
#include "tst_push_announcements.moc"
