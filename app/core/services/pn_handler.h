#pragma once

// Receives the push service's messages: one that arrives while the
// application runs is shown as a local notification; opening a message or a
// notification only writes log lines and opens no screen.

#include "platform/local_notifications.h"
#include "platform/push_client.h"

#include <QCoroTask>
#include <QVariantMap>

#include <optional>

class PNHandler
{
public:
    PNHandler() = delete;

    // Follows the messages that opened the application; a second listener
    // beside the one registerPushListeners adds, so both run.
    static void listen();
    // Shows the message; never throws.
    static QCoro::Task<void> onMsgReceived(PushMessage message);
    static void onClick(const QVariantMap &data,
                        const std::optional<ReceivedAction> &receivedAction = std::nullopt);

    // What the application root wires up when it is made: the background
    // handler, listen, the opened-app listener and the foreground listener.
    // Does nothing when the desktop has no push client.
    static void registerPushListeners();

    // A map as one line of JSON text, for the log.
    static QString mapText(const QVariantMap &map);
};
