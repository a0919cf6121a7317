/*
 * Tests the notification service and the push handler against a fake platform whose
 * local-notification and push-client parts expose what they were asked to do and can emit platform
 * events. Each test starts from cleared shared preferences, a new fake and a log sink that
 * collects every log line into a list. Assertions then check what was shown, registered,
 * requested, stored or logged. initTestCase points preferences at a temporary file and sets the
 * push URL once for the whole run; init and cleanup reset per-test state around every test.
 * Awaited flows use QCoro::waitFor, while work that finishes only after the event loop runs is
 * polled with QTRY_ macros.
 */
#include "core/config/app_config.h"
#include "core/config/installation_settings.h"
#include "core/log.h"
#include "core/services/notification_handlers.h"
#include "core/services/notification_service.h"
#include "core/services/pn_handler.h"
#include "core/services/shared_preferences_services.h"
#include "fixtures/fake_platform.h"
#include "platform/platform_registry.h"

#include <QCoroTask>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds a push message with the fixed id "m1". Title and body stay optional, so a test can send a
// data-only message with neither part.
PushMessage message(std::optional<QString> title, std::optional<QString> body, QVariantMap data = {})
{
    return PushMessage{u"m1"_s, std::move(title), std::move(body), std::move(data)};
}

// Projects channels to their keys in order, so channel lists compare against kChannelKeys as plain
// strings and a failure shows readable keys.
QStringList channelKeys(const QList<NotificationChannel> &channels)
{
    QStringList keys;
    for (const NotificationChannel &channel : channels)
        keys << channel.key;
    return keys;
}

// The channel keys in the order the tests expect them to be registered and to have permissions
// asked for.
const QStringList kChannelKeys{u"default"_s, u"call"_s, u"key"_s, u"promo"_s};

} // namespace

// Qt Test runs the private slots in declaration order, wrapping each in init and cleanup. A *_data
// slot feeds rows to the slot of the same name.
class TestNotificationService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void foregroundMessageShowsANotification_data();
    void foregroundMessageShowsANotification();
    void elevenMessagesLeaveAtMostTen();
    void showFailureIsLoggedNotThrown();
    void facilitiesThatSuspendStillGetEveryArgument();

    void allowedGoesStraightToInitialize();
    void initializeRegistersChannelsTokenAndOptions();
    void permissionsAskedWhenNotAllowed_data();
    void permissionsAskedWhenNotAllowed();
    void listenersRegisteredOnce();

    void missingPushClient();
    void unreachablePushService();
    void startPushSubscribesToPromo();

    void openedMessageOnlyLogs();
    void libraryEventsLog();
    void backgroundMessageSetsUpAndShows();

private:
    // Returns an empty string both when the key holds empty text and when it is absent, which is
    // why onBoardingStored is checked separately.
    QString onBoarding() const
    {
        return SharedPreferencesServices::prefs().value(SharedPreferencesServices::kOnBoarding).toString();
    }
    bool onBoardingStored() const
    {
        return SharedPreferencesServices::prefs().contains(SharedPreferencesServices::kOnBoarding);
    }
    // Exact whole-line match against the captured log, not a substring search.
    bool logged(const QString &line) const { return m_log.contains(line); }

    // Lives for the whole run, and its directory holds the one preferences file every test uses.
    QTemporaryDir m_prefsDir;
    std::unique_ptr<FakePlatform> m_platform;
    // Filled by the sink installed in init, one entry per formatted log line.
    QStringList m_log;
};

void TestNotificationService::initTestCase()
{
    // Stops the run early if the temporary directory could not be created, since the preferences
    // would have nowhere to be written.
    QVERIFY(m_prefsDir.isValid());
    SharedPreferencesServices::initPrefs(m_prefsDir.filePath(u"preferences.ini"_s));
    InstallationSettings settings;
    // The startPush tests later expect to find exactly this URL in the push client's initialize
    // options.
    settings.pushUrl = u"http://127.0.0.1:9/push"_s;
    InstallationSettings::setCurrent(settings);
}

void TestNotificationService::init()
{
    // Without this, a token stored by one test would satisfy onBoardingStored in the next.
    SharedPreferencesServices::clear();
    // A fresh fake per test, so counters such as allowedChecks and lists such as created start
    // empty.
    m_platform = std::make_unique<FakePlatform>();
    m_log.clear();
    // The lambda captures this, so cleanup must unhook it before the test object's lists could be
    // gone.
    Log::setSink([this](LogLevel, const QString &line) { m_log << line; });
}

void TestNotificationService::cleanup()
{
    // Unhooks the capturing lambda before the fake is destroyed; the next init installs a new one.
    Log::setSink({});
    m_platform.reset();
}

void TestNotificationService::foregroundMessageShowsANotification_data()
{
    QTest::addColumn<std::optional<QString>>("title");
    QTest::addColumn<std::optional<QString>>("body");
    QTest::newRow("title and body") << std::optional<QString>(u"New notes"_s)
                                    << std::optional<QString>(u"Chapter 4 is up"_s);
    // A data-only message: the notification must still be shown, with empty title and body.
    QTest::newRow("no notification part") << std::optional<QString>() << std::optional<QString>();
}

void TestNotificationService::foregroundMessageShowsANotification()
{
    QFETCH(std::optional<QString>, title);
    QFETCH(std::optional<QString>, body);
    // Listeners must be registered before the signal is emitted, or the message would reach no
    // handler.
    PNHandler::registerPushListeners();
    // The message carries data k=v, yet the shown notification's payload is expected to be empty,
    // so the data is not forwarded to it.
    Q_EMIT m_platform->push.messageReceived(message(title, body, {{u"k"_s, u"v"_s}}));

    const QList<LocalNotificationContent> &created = m_platform->notifications.created;
    // Polled, because showing may complete only after the event loop has run.
    QTRY_COMPARE(created.size(), 1);
    const LocalNotificationContent &shown = created.constFirst();
    QCOMPARE(shown.channelKey, u"default"_s);
    QCOMPARE(shown.title, title);
    QCOMPARE(shown.body, body);
    // Ids stay in 0..9, which bounds how many of these notifications can be on screen at once.
    QVERIFY(shown.id >= 0 && shown.id <= 9);
    QCOMPARE(shown.groupKey, u"lufarin"_s);
    QCOMPARE(shown.category, u"message"_s);
    QVERIFY(shown.wakeUpScreen && shown.fullScreenIntent);
    // Not critical: the desktop would keep it on screen until dismissed.
    QVERIFY(!shown.criticalAlert);
    QVERIFY(shown.showWhenInForeground);
    QVERIFY(!shown.showWhenInBackground);
    QVERIFY(!shown.locked);
    QVERIFY(shown.payload.isEmpty());
}

void TestNotificationService::elevenMessagesLeaveAtMostTen()
{
    // Eleven shows with only ten possible ids: by counting, at least two share an id, so one must
    // replace the other on screen rather than adding an eleventh.
    for (int i = 0; i < 11; ++i)
        QCoro::waitFor(NotificationService::show(message(u"n%1"_s.arg(i), u"b"_s)));
    const FakeLocalNotifications &notifications = m_platform->notifications;
    // Every show reaches the platform; only the on-screen set is bounded.
    QCOMPARE(notifications.created.size(), 11);
    QVERIFY(notifications.onScreen.size() <= 10);
    for (const LocalNotificationContent &content : notifications.created)
        QVERIFY(content.id >= 0 && content.id <= 9);
}

void TestNotificationService::showFailureIsLoggedNotThrown()
{
    // Makes create fail; show must catch the failure and log the fixed line below instead of
    // propagating it.
    m_platform->notifications.failCreate = true;
    QCoro::waitFor(NotificationService::show(message(u"t"_s, u"b"_s)));
    QVERIFY(m_platform->notifications.created.isEmpty());
    QVERIFY(logged(u"Error showing a notification: notification could not be shown"_s));

    // With no local-notification facility registered at all, show must still return; reaching the
    // end of the test is the check.
    PlatformRegistry::setLocalNotifications(nullptr);
    QCoro::waitFor(NotificationService::show(message(u"t"_s, u"b"_s)));
}

void TestNotificationService::facilitiesThatSuspendStillGetEveryArgument()
{
    // The desktop facilities return to the event loop before they act (a
    // D-Bus call does); what the service handed them must still be there.
    using namespace std::chrono_literals;
    // Each fake call now suspends for 20 ms, so any argument held by reference to a temporary
    // would be gone by the time the fake reads it.
    m_platform->notifications.delay = 20ms;
    m_platform->notifications.allowed = true;
    m_platform->push.delay = 20ms;

    // allowed is true, so init goes straight to initialize with no permission requests.
    QCoro::waitFor(NotificationService::init());
    const FakeLocalNotifications &notifications = m_platform->notifications;
    QCOMPARE(notifications.channelsSet.size(), AppConfig::channels().size());
    QCOMPARE(notifications.channelsSet.constFirst().name, u"Quenlo Default Channel"_s);
    QCOMPARE(notifications.initializations.size(), 1);
    QCOMPARE(notifications.initializations.constFirst().defaultIcon, u"resource://drawable/logo_tr"_s);
    QCOMPARE(notifications.initializations.constFirst().groups.size(), 1);
    QCOMPARE(notifications.initializations.constFirst().groups.constFirst().key, u"qn_group"_s);

    QCoro::waitFor(NotificationService::show(message(u"Fresh title"_s, u"Fresh body"_s)));
    QCOMPARE(notifications.created.size(), 1);
    QCOMPARE(notifications.created.constFirst().title, std::optional<QString>(u"Fresh title"_s));
    QCOMPARE(notifications.created.constFirst().body, std::optional<QString>(u"Fresh body"_s));
    QCOMPARE(notifications.created.constFirst().channelKey, u"default"_s);

    // Start reports true at once; the topic subscription may finish later, hence QTRY on the
    // topics.
    QCOMPARE(QCoro::waitFor(NotificationService::startPushService()), true);
    QTRY_COMPARE(m_platform->push.topics, QStringList{u"promo"_s});
    // The options are keyed by std::string; a missing "url" yields the empty default and fails
    // with a readable comparison.
    QCOMPARE(m_platform->push.initializeOptions.constFirst().value("url", std::string()),
             std::string("http://127.0.0.1:9/push"));
}

void TestNotificationService::allowedGoesStraightToInitialize()
{
    FakeLocalNotifications &notifications = m_platform->notifications;
    notifications.allowed = true;
    QCoro::waitFor(NotificationService::init());
    // Already allowed: exactly one check and no request of either kind.
    QCOMPARE(notifications.allowedChecks, 1);
    QCOMPARE(notifications.systemPermissionRequests, 0);
    QVERIFY(notifications.channelPermissionRequests.isEmpty());
    QVERIFY(!m_platform->push.calls.contains(u"requestPermission"_s));
    QCOMPARE(notifications.initializations.size(), 1);
}

void TestNotificationService::initializeRegistersChannelsTokenAndOptions()
{
    // The fake issues this token from getToken.
    m_platform->push.token = u"token-42"_s;
    QCoro::waitFor(NotificationService::initialize());

    // A fresh token replaces the old one and is kept under "on_boarding".
    const QStringList &calls = m_platform->push.calls;
    // indexOf returns -1 when absent, which the first check rules out; the second puts deleteToken
    // before getToken, so the stored value is newly issued.
    QVERIFY(calls.indexOf(u"deleteToken"_s) >= 0);
    QVERIFY(calls.indexOf(u"deleteToken"_s) < calls.indexOf(u"getToken"_s));
    QCOMPARE(onBoarding(), u"token-42"_s);

    const FakeLocalNotifications &notifications = m_platform->notifications;
    QCOMPARE(channelKeys(notifications.channelsSet), kChannelKeys);
    // Every channel shares these settings; only key and name differ.
    for (const NotificationChannel &channel : notifications.channelsSet) {
        QCOMPARE(channel.description, channel.name);
        QCOMPARE(channel.groupKey, u"qn_group"_s);
        QCOMPARE(channel.importance, std::optional<int>(10));
        QVERIFY(channel.playSound && channel.enableVibration && channel.showBadge);
    }
    QCOMPARE(notifications.channelsSet.constFirst().name, u"Quenlo Default Channel"_s);
    QCOMPARE(notifications.channelsSet.constLast().name, u"Quenlo promotional notifications"_s);

    QCOMPARE(notifications.initializations.size(), 1);
    const auto &setUp = notifications.initializations.constFirst();
    QCOMPARE(setUp.defaultIcon, u"resource://drawable/logo_tr"_s);
    QCOMPARE(channelKeys(setUp.channels), kChannelKeys);
    QCOMPARE(setUp.groups.size(), 1);
    QCOMPARE(setUp.groups.constFirst().key, u"qn_group"_s);
    QCOMPARE(setUp.groups.constFirst().name, u"Quenlo Notifications group"_s);
    QVERIFY(!setUp.debug);

    // Each push setting is recorded as a call string with its arguments, so this also checks the
    // values passed.
    QVERIFY(calls.contains(u"setAutoInitEnabled(true)"_s));
    QVERIFY(calls.contains(u"setDeliveryMetricsExportEnabled(true)"_s));
    QVERIFY(calls.contains(u"setForegroundPresentationOptions(true,true,true)"_s));

    // No token issued: the empty text is stored.
    m_platform->push.token.reset();
    // No token this time: the on-boarding key is still written, holding empty text, rather than
    // left out.
    QCoro::waitFor(NotificationService::initialize());
    QVERIFY(onBoardingStored());
    QCOMPARE(onBoarding(), QString());
}

void TestNotificationService::permissionsAskedWhenNotAllowed_data()
{
    // granted: initialize runs. refused: channel permission denied, nothing is set up. request
    // fails: nothing is set up and the failure is logged.
    QTest::addColumn<bool>("channelPermission");
    QTest::addColumn<bool>("fail");
    QTest::addColumn<bool>("initialized");
    QTest::newRow("granted") << true << false << true;
    QTest::newRow("refused") << false << false << false;
    QTest::newRow("request fails") << true << true << false;
}

void TestNotificationService::permissionsAskedWhenNotAllowed()
{
    QFETCH(bool, channelPermission);
    QFETCH(bool, fail);
    QFETCH(bool, initialized);
    FakeLocalNotifications &notifications = m_platform->notifications;
    notifications.channelPermission = channelPermission;
    notifications.failPermission = fail;
    // Gives initialize a token to store, so onBoardingStored tells whether initialize ran.
    m_platform->push.token = u"t"_s;

    QCoro::waitFor(NotificationService::init());
    // allowed stays false in every row, so the system permission request is made exactly once.
    QCOMPARE(notifications.systemPermissionRequests, 1);
    // Push permission and per-channel requests are only checked when the request did not fail,
    // since a failure may stop before them.
    if (!fail) {
        QVERIFY(m_platform->push.calls.contains(u"requestPermission"_s));
        QCOMPARE(notifications.channelPermissionRequests, kChannelKeys);
    }
    QCOMPARE(notifications.initializations.size(), initialized ? 1 : 0);
    // Channels are set only as part of initialize, so their presence follows the same flag.
    QCOMPARE(notifications.channelsSet.isEmpty(), !initialized);
    QCOMPARE(onBoardingStored(), initialized);
    if (fail)
        QVERIFY(logged(u"notification permission request failed"_s));
}

void TestNotificationService::listenersRegisteredOnce()
{
    m_platform->notifications.allowed = true;
    // Two inits then one show: each lifecycle line appearing once proves the listeners were hooked
    // only once; a second hookup would double them.
    QCoro::waitFor(NotificationService::init());
    QCoro::waitFor(NotificationService::init());
    // Drops init's own lines so the counts below cover only the show.
    m_log.clear();
    QCoro::waitFor(NotificationService::show(message(u"t"_s, u"b"_s)));
    QCOMPARE(m_log.filter(u"Notification onNotificationCreatedMethod "_s).size(), 1);
    QCOMPARE(m_log.filter(u"Notification onNotificationDisplayedMethod "_s).size(), 1);
}

void TestNotificationService::missingPushClient()
{
    // With no push client, start reports false and the listener calls must do nothing.
    PlatformRegistry::setPushClient(nullptr);
    QCOMPARE(QCoro::waitFor(NotificationService::startPushService()), false);
    PNHandler::registerPushListeners();
    PNHandler::listen();

    m_platform->notifications.allowed = true;
    QCoro::waitFor(NotificationService::init());
    QCOMPARE(m_platform->notifications.initializations.size(), 1);
    // All four channels still come up without push.
    QCOMPARE(m_platform->notifications.channelsSet.size(), 4);
    QVERIFY(onBoardingStored());
    // No client means no token, so empty text is stored.
    QCOMPARE(onBoarding(), QString());
    // The fake client was unregistered, so it must have received no call at all.
    QVERIFY(m_platform->push.calls.isEmpty());
}

void TestNotificationService::unreachablePushService()
{
    m_platform->push.unreachable = true;
    QCOMPARE(QCoro::waitFor(NotificationService::startPushService()), false);
    // initialize is attempted, and no further push call follows once the service is unreachable.
    QCOMPARE(m_platform->push.calls, QStringList{u"initialize"_s});

    // Local notifications still come up; no token is stored.
    SharedPreferencesServices::setOnFCMToken(u"stale"_s);
    m_platform->notifications.allowed = true;
    QCoro::waitFor(NotificationService::init());
    QCOMPARE(m_platform->notifications.initializations.size(), 1);
    QCOMPARE(onBoarding(), QString());
}

void TestNotificationService::startPushSubscribesToPromo()
{
    QCOMPARE(QCoro::waitFor(NotificationService::startPushService()), true);
    const FakePushClient &push = m_platform->push;
    QTRY_COMPARE(push.topics, QStringList{u"promo"_s});
    // initialize must be the first push call, ahead of auto-init and the topic subscription.
    QCOMPARE(push.calls.constFirst(), u"initialize"_s);
    QVERIFY(push.calls.contains(u"setAutoInitEnabled(true)"_s));
    QCOMPARE(push.initializeOptions.size(), 1);
    QCOMPARE(push.initializeOptions.constFirst().value("url", std::string()),
             std::string("http://127.0.0.1:9/push"));
}

void TestNotificationService::openedMessageOnlyLogs()
{
    PNHandler::registerPushListeners();
    // Opening the app from a push logs its data as compact JSON and runs click handling, but shows
    // nothing new.
    Q_EMIT m_platform->push.messageOpenedApp(message(u"t"_s, u"b"_s, {{u"chapter"_s, u"c1"_s}}));
    QVERIFY(logged(u"Notification onMessageOpenedApp {\"chapter\":\"c1\"}"_s));
    // Both listeners on the event run.
    QCOMPARE(m_log.filter(u"onClick {\"chapter\":\"c1\"}"_s).size(), 2);
    // Alongside the two onClick lines carrying the data, the empty-payload line is expected too.
    QVERIFY(logged(u"Notification onClick: Received Empty Payload"_s));
    QVERIFY(m_platform->notifications.created.isEmpty());
}

void TestNotificationService::libraryEventsLog()
{
    m_platform->notifications.allowed = true;
    QCoro::waitFor(NotificationService::init());
    m_log.clear();

    // With a button key and a payload, the first three lines must be, in order, the button, the
    // payload as JSON, then the click handling.
    ReceivedAction action;
    action.buttonKeyPressed = u"OPEN"_s;
    action.payload = QVariantMap{{u"id"_s, u"n7"_s}};
    Q_EMIT m_platform->notifications.actionReceived(action);
    QCOMPARE(m_log.mid(0, 3),
             QStringList({u"ActionReceived OPEN"_s, u"ActionReceived {\"id\":\"n7\"}"_s,
                          u"onClick {\"id\":\"n7\"}"_s}));

    m_log.clear();
    // Without a payload both lines still appear, each with an empty JSON object.
    action.payload.reset();
    Q_EMIT m_platform->notifications.actionReceived(action);
    QVERIFY(logged(u"ActionReceived {}"_s));
    QVERIFY(logged(u"onClick {}"_s));

    m_log.clear();
    action.buttonKeyInput = u"typed"_s;
    // Dismiss logs the button key, then the typed input, and nothing else.
    Q_EMIT m_platform->notifications.dismissActionReceived(action);
    QCOMPARE(m_log, QStringList({u"Dismiss OPEN"_s, u"Dismiss typed"_s}));
}

void TestNotificationService::backgroundMessageSetsUpAndShows()
{
    m_platform->push.token = u"fresh"_s;
    PNHandler::registerPushListeners();
    // A background message with nothing set up beforehand: the handler must initialize push, ask
    // for permission and store the token, then show it.
    Q_EMIT m_platform->push.backgroundMessage(message(u"Offer"_s, u"20% off"_s));

    QTRY_COMPARE(m_platform->notifications.created.size(), 1);
    QCOMPARE(m_platform->notifications.created.constFirst().title, std::optional<QString>(u"Offer"_s));
    QCOMPARE(m_platform->push.calls.constFirst(), u"initialize"_s);
    QCOMPARE(m_platform->notifications.systemPermissionRequests, 1);
    QCOMPARE(onBoarding(), u"fresh"_s);
}

// Runs without a GUI application object; the .moc include supplies meta-object code for the
// Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestNotificationService)
#include "tst_notification_service.moc"
