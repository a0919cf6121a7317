#pragma once

// The notification-handler unit: what runs for a push message that arrives
// while the application is in the background, and for each event of the
// local notifications (opened, dismissed, created, displayed). None of them
// opens a screen.

#include "platform/local_notifications.h"
#include "platform/push_client.h"

#include <QCoroTask>

class NotificationHandlers
{
public:
    NotificationHandlers() = delete;

    // Reconnects the push client, makes sure the preferences are open, runs
    // the notification set-up again (a new token) and shows the message.
    // Relies on no state of the screens.
    static QCoro::Task<void> backgroundHandler(PushMessage message);

    static void onActionReceivedMethod(const ReceivedAction &receivedAction);
    static void onDismissActionReceivedMethod(const ReceivedAction &receivedAction);
    static void onNotificationCreatedMethod(const ReceivedNotification &receivedNotification);
    static void onNotificationDisplayedMethod(const ReceivedNotification &receivedNotification);
};
