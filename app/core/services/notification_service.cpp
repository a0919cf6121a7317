/*
 * Brings up desktop notifications for push messages and shows one per message. init calls request,
 * which calls initialize only once notifications are allowed. initialize then renews the push
 * token, registers every channel, initialises the library, sets the push options and finally
 * connects the library's events to NotificationHandlers. Every platform facility is fetched from
 * PlatformRegistry at each call and may be null, so each step checks it first. Each helper catches
 * and logs its own failures. Only showDefault lets one out, and show catches it, so callers of
 * init and show never see an exception.
 */
#include "core/services/notification_service.h"

#include "core/config/app_config.h"
#include "core/config/installation_settings.h"
#include "core/log.h"
#include "core/net/network_policy.h"
#include "core/services/notification_handlers.h"
#include "core/services/shared_preferences_services.h"
#include "platform/platform_error.h"
#include "platform/platform_registry.h"

#include <QPointer>
#include <QRandomGenerator>

#include <exception>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString defaultIcon()
{
    return u"resource://drawable/logo_tr"_s;
}

// Used for any channel that leaves its importance unset.
constexpr int kDefaultImportance = 10;

// Turns an exception's message into a QString, read as UTF-8, for the log.
QString whatOf(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// The library's events reach the handlers once per library, however often
// initialize runs.
void listenTo(LocalNotifications *notifications)
{
    // Remembers which library object is already connected. A QPointer goes null when that object
    // is destroyed, so a later object is connected afresh, while a second call with the same
    // object returns at once.
    static QPointer<LocalNotifications> s_listening;
    if (s_listening == notifications)
        return;
    s_listening = notifications;
    // Passing notifications as the context ties each connection to that object's lifetime: the
    // connections go away when it is destroyed.
    QObject::connect(notifications, &LocalNotifications::actionReceived, notifications,
                     &NotificationHandlers::onActionReceivedMethod);
    QObject::connect(notifications, &LocalNotifications::dismissActionReceived, notifications,
                     &NotificationHandlers::onDismissActionReceivedMethod);
    QObject::connect(notifications, &LocalNotifications::notificationCreated, notifications,
                     &NotificationHandlers::onNotificationCreatedMethod);
    QObject::connect(notifications, &LocalNotifications::notificationDisplayed, notifications,
                     &NotificationHandlers::onNotificationDisplayedMethod);
}

// The native form of a channel: what the channel leaves open takes its default.
NotificationChannel nativeChannel(const NotificationChannel &channel)
{
    // Example: a channel with empty key, name and description and no importance leaves as key
    // "default", the default name, that same name as its description, and importance 10.
    NotificationChannel native = channel;
    if (native.key.isEmpty())
        native.key = u"default"_s;
    if (native.name.isEmpty())
        native.name = u"Quenlo Default Channel"_s;
    if (native.description.isEmpty())
        native.description = native.name;
    native.importance = channel.importance.value_or(kDefaultImportance);
    return native;
}

QCoro::Task<void> renewToken(PushClient *push)
{
    // Stays empty when there is no push client or any step fails. The empty token is then stored
    // all the same, replacing whatever was stored before.
    QString token;
    if (push) {
        try {
            // The old token is deleted before a new one is asked for, so the value fetched next is
            // a fresh token. If getToken throws after the deletion succeeded, the stored token
            // becomes empty.
            QCoro::Task<void> deleting = push->deleteToken();
            co_await deleting;
            QCoro::Task<std::optional<QString>> getting = push->getToken();
            token = (co_await getting).value_or(QString());
        } catch (const std::exception &e) {
            Log::warning(u"The push token could not be renewed: "_s + whatOf(e));
        }
    }
    SharedPreferencesServices::setOnFCMToken(token);
}

QCoro::Task<void> registerChannel(LocalNotifications *notifications, NotificationChannel channel)
{
    try {
        QCoro::Task<void> setting = notifications->setChannel(nativeChannel(channel), true);
        co_await setting;
    } catch (const std::exception &e) {
        // Logged at debug level only: one channel that cannot be registered does not stop the
        // others or the rest of initialize.
        Log::debug(u"Notification channel "_s + channel.key + u" could not be registered: "_s + whatOf(e));
    }
}

QCoro::Task<void> setPushOptions(PushClient *push)
{
    // Without a push client there are no options to set, and the task ends at once.
    if (!push)
        co_return;
    try {
        QCoro::Task<void> autoInit = push->setAutoInitEnabled(true);
        co_await autoInit;
        QCoro::Task<void> metrics = push->setDeliveryMetricsExportEnabled(true);
        co_await metrics;
        QCoro::Task<void> presentation = push->setForegroundPresentationOptions(true, true, true);
        co_await presentation;
    } catch (const std::exception &e) {
        Log::warning(u"The push service's options could not be set: "_s + whatOf(e));
    }
}

} // namespace

const QList<NotificationPermission> &NotificationService::channelPermissions()
{
    // Built once, on the first call, and shared by every channel request.
    static const QList<NotificationPermission> permissions{
        NotificationPermission::Alert,
        NotificationPermission::Badge,
        NotificationPermission::Sound,
        NotificationPermission::Vibration,
        NotificationPermission::Provisional,
        NotificationPermission::CriticalAlert,
        NotificationPermission::FullScreenIntent,
        NotificationPermission::OverrideDnD,
    };
    return permissions;
}

QList<NotificationChannel> NotificationService::channels()
{
    QList<NotificationChannel> list;
    for (const NotificationChannel &entry : AppConfig::channels()) {
        NotificationChannel channel;
        channel.key = entry.key;
        channel.name = entry.name;
        // The description repeats the name; every channel gets the same group key, that of the
        // application's notification group.
        channel.description = entry.name;
        channel.groupKey = AppConfig::notificationGK().key;
        list.append(channel);
    }
    return list;
}

nlohmann::ordered_json NotificationService::pushOptions()
{
    // The push client's initialize receives this object as it stands. backgroundHandler builds it
    // again for its own connection.
    nlohmann::ordered_json options = nlohmann::ordered_json::object();
    options["url"] = InstallationSettings::current().pushUrl.toStdString();
    // The reference service admits push subscribers by the same key as every request.
    options["apiKey"] = InstallationSettings::current().apiKey.toStdString();
    // The plug-in cannot reach the core: the network policy travels with the options.
    options["network"] = NetworkPolicy::pluginOptions();
    return options;
}

QCoro::Task<bool> NotificationService::startPushService()
{
    PushClient *push = PlatformRegistry::pushClient();
    if (!push) {
        Log::info(u"No push client on this desktop; starting without push messages"_s);
        // Start-up reads false as "carry on without push messages"; no exception leaves this
        // function.
        co_return false;
    }
    try {
        QCoro::Task<void> connecting = push->initialize(pushOptions());
        co_await connecting;
    } catch (const std::exception &e) {
        Log::warning(u"The push service could not be initialised: "_s + whatOf(e));
        // After a failed connection, automatic initialisation is not switched on and no topic is
        // subscribed.
        co_return false;
    }
    // Started, not awaited; a later failure is logged and ignored.
    [](PushClient *client) -> QCoro::Task<void> {
        try {
            QCoro::Task<void> autoInit = client->setAutoInitEnabled(true);
            // Both tasks are created before either is awaited, so both requests are already issued
            // when the first await begins.
            QCoro::Task<void> topic = client->subscribeToTopic(u"promo"_s);
            co_await autoInit;
            co_await topic;
        } catch (const std::exception &e) {
            Log::warning(u"The push topic could not be subscribed: "_s + whatOf(e));
        }
    }(push);
    co_return true;
}

QCoro::Task<void> NotificationService::init()
{
    try {
        QCoro::Task<void> requesting = request();
        co_await requesting;
    } catch (const std::exception &e) {
        // Covers whatever request and initialize let out, such as a failing permission check or
        // library initialisation.
        Log::error(u"The notification service could not start: "_s + whatOf(e));
    }
}

QCoro::Task<void> NotificationService::request()
{
    LocalNotifications *notifications = PlatformRegistry::localNotifications();
    if (!notifications) {
        Log::info(u"No local notifications on this desktop; messages will not be shown"_s);
        co_return;
    }
    QCoro::Task<bool> checking = notifications->isNotificationAllowed();
    // When notifications are already allowed, no permission is asked for and initialisation
    // follows straight away.
    if (co_await checking) {
        QCoro::Task<void> initializing = initialize();
        co_await initializing;
        co_return;
    }

    bool granted = false;
    try {
        QCoro::Task<bool> system = notifications->requestSystemPermission();
        // The answers to the system and push permission requests are not used; only the channel
        // answers decide whether to initialise.
        co_await system;
        if (PushClient *push = PlatformRegistry::pushClient()) {
            QCoro::Task<bool> messages = push->requestPermission();
            co_await messages;
        }
        // Every channel is asked at once; all answers are awaited before any
        // failure is reported.
        std::vector<QCoro::Task<bool>> answers;
        for (const NotificationChannel &channel : AppConfig::channels())
            answers.push_back(
                notifications->requestPermissionToSendNotifications(channel.key, channelPermissions()));
        std::exception_ptr failure;
        for (QCoro::Task<bool> &answer : answers) {
            try {
                // One channel that allows notifications is enough. Example: three channels
                // answering false, true and false leave granted true.
                if (co_await answer)
                    granted = true;
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
        }
        // Only the first failure is rethrown, and only after every answer has been awaited. A
        // failure means no initialisation, even when some channel granted.
        if (failure)
            std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        Log::error(whatOf(e));
        co_return;
    }
    // When every channel refused, nothing is initialised and no listener is connected.
    if (granted) {
        QCoro::Task<void> initializing = initialize();
        co_await initializing;
    }
}

QCoro::Task<void> NotificationService::initialize()
{
    LocalNotifications *notifications = PlatformRegistry::localNotifications();
    PushClient *push = PlatformRegistry::pushClient();
    const QList<NotificationChannel> list = channels();

    // Runs first, and on its own, since it needs only the push client. It never throws, so
    // initialisation always reaches the channels.
    QCoro::Task<void> token = renewToken(push);
    co_await token;

    if (notifications) {
        // All registrations are started before any is awaited. Each one catches its own failure,
        // so the loop below awaits them all.
        std::vector<QCoro::Task<void>> registrations;
        for (const NotificationChannel &channel : list)
            registrations.push_back(registerChannel(notifications, channel));
        for (QCoro::Task<void> &registration : registrations)
            co_await registration;

        // The library receives the same channel list that was just registered, plus the single
        // notification group from the application's configuration.
        QCoro::Task<bool> library =
            notifications->initialize(defaultIcon(), list, {AppConfig::notificationGK()}, false);
        co_await library;
    }

    QCoro::Task<void> options = setPushOptions(push);
    co_await options;

    // Connected last, once the library is set up; listenTo skips a library already connected.
    if (notifications)
        listenTo(notifications);
}

LocalNotificationContent NotificationService::notificationFor(const PushMessage &message, int id)
{
    LocalNotificationContent content;
    content.id = id;
    // Every message goes to the channel "default", whatever channels were registered.
    content.channelKey = u"default"_s;
    content.title = message.title;
    content.body = message.body;
    content.groupKey = u"lufarin"_s;
    content.category = u"message"_s;
    content.wakeUpScreen = true;
    content.fullScreenIntent = true;
    // Promotional messages: a desktop keeps a critical notification on screen
    // until it is dismissed, which is for alarms, not for news.
    content.criticalAlert = false;
    content.showWhenInForeground = true;
    // Shown only while the application is in the foreground; a message arriving in the background
    // produces no visible notification.
    content.showWhenInBackground = false;
    content.locked = false;
    return content;
}

QCoro::Task<void> NotificationService::showDefault(PushMessage message)
{
    // A new message whose number is already on screen replaces that
    // notification, so at most ten are ever shown.
    const int id = int(QRandomGenerator::global()->bounded(10));
    LocalNotifications *notifications = PlatformRegistry::localNotifications();
    if (!notifications)
        throw PlatformError("no local notifications on this desktop");
    QCoro::Task<bool> creating = notifications->createNotification(notificationFor(message, id));
    co_await creating;
}

QCoro::Task<void> NotificationService::show(PushMessage message)
{
    try {
        QCoro::Task<void> showing = showDefault(std::move(message));
        co_await showing;
    } catch (const std::exception &e) {
        Log::error(u"Error showing a notification: "_s + whatOf(e));
    }
}
