/*
 * Entry points the platform calls for push and local-notification events. backgroundHandler
 * readies everything a message needs before showing it, awaiting each step in turn: the push
 * connection, then the preferences, then the notification set-up, then the message. The four
 * local-notification handlers only log, and the one for an opened notification also passes its
 * payload on to PNHandler::onClick.
 */
#include "core/services/notification_handlers.h"

#include "core/log.h"
#include "core/services/notification_service.h"
#include "core/services/pn_handler.h"
#include "core/services/shared_preferences_services.h"
#include "platform/platform_registry.h"

using namespace Qt::StringLiterals;

QCoro::Task<void> NotificationHandlers::backgroundHandler(PushMessage message)
{
    if (PushClient *push = PlatformRegistry::pushClient()) {
        try {
            QCoro::Task<void> connecting = push->initialize(NotificationService::pushOptions());
            co_await connecting;
        } catch (const std::exception &e) {
            // A failed connection is only logged. The set-up and the message below still run,
            // because showing a local notification does not need the push client.
            Log::warning(u"The push service could not be initialised: "_s + QString::fromUtf8(e.what()));
        }
    }
    // Called only to open the preferences: the token renewal inside init writes to them. The
    // returned value is not used.
    SharedPreferencesServices::prefs();
    QCoro::Task<void> setUp = NotificationService::init();
    co_await setUp;
    QCoro::Task<void> showing = PNHandler::onMsgReceived(std::move(message));
    co_await showing;
}

void NotificationHandlers::onActionReceivedMethod(const ReceivedAction &receivedAction)
{
    // An action without a payload goes on as an empty map, which mapText logs as {}.
    const QVariantMap payload = receivedAction.payload.value_or(QVariantMap());
    Log::debug(u"ActionReceived "_s + receivedAction.buttonKeyPressed);
    Log::debug(u"ActionReceived "_s + PNHandler::mapText(payload));
    PNHandler::onClick(payload, receivedAction);
}

void NotificationHandlers::onDismissActionReceivedMethod(const ReceivedAction &receivedAction)
{
    Log::debug(u"Dismiss "_s + receivedAction.buttonKeyPressed);
    Log::debug(u"Dismiss "_s + receivedAction.buttonKeyInput);
}

void NotificationHandlers::onNotificationCreatedMethod(const ReceivedNotification &receivedNotification)
{
    Log::debug(u"Notification onNotificationCreatedMethod "_s
               + PNHandler::mapText(receivedNotification.toMap()));
}

void NotificationHandlers::onNotificationDisplayedMethod(const ReceivedNotification &receivedNotification)
{
    Log::debug(u"Notification onNotificationDisplayedMethod "_s
               + PNHandler::mapText(receivedNotification.toMap()));
}
