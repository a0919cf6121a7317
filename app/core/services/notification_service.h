#pragma once

// Turns push messages into local desktop notifications: asks for the
// permissions, registers the channels, renews the push token and shows one
// notification per message. Works with whatever facilities the platform
// registered; without a push client it still shows local notifications, and
// without local notifications it does nothing. No failure here reaches the
// user: each is logged.

#include "platform/local_notifications.h"
#include "platform/push_client.h"

#include <QCoroTask>
#include <QList>

#include <nlohmann/json.hpp>

class NotificationService
{
public:
    NotificationService() = delete;

    // The push part of start-up: connects the push client with the
    // installation's options and waits for it, then switches automatic
    // initialisation on and subscribes to the topic "promo" without waiting.
    // False when the desktop has no push client or it failed; start-up then
    // carries on without push messages. Never throws.
    static QCoro::Task<bool> startPushService();

    // Runs request; never throws (start-up does not wait for it).
    static QCoro::Task<void> init();
    // Asks for what is not yet allowed, then initialises when allowed.
    static QCoro::Task<void> request();
    // Channels, a fresh push token, the library, the push options, the listeners.
    static QCoro::Task<void> initialize();
    // Shows the message; a failure is logged, never thrown.
    static QCoro::Task<void> show(PushMessage message);
    // Builds and shows the local notification; throws when the facility fails.
    static QCoro::Task<void> showDefault(PushMessage message);

    // The notification for a message, with the given identifier.
    static LocalNotificationContent notificationFor(const PushMessage &message, int id);
    // The options the push client connects with: the installation's push channel.
    static nlohmann::ordered_json pushOptions();
    // What each channel is asked to allow.
    static const QList<NotificationPermission> &channelPermissions();
    // One channel per entry of the application's channel list, in its group.
    static QList<NotificationChannel> channels();
};
