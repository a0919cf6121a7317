/*
 * Connects the push client's message events to the notification code. registerPushListeners runs
 * once per push client: background messages go to NotificationHandlers::backgroundHandler, and
 * foreground messages go to onMsgReceived, which shows them through NotificationService. Both are
 * started without waiting. Opened messages and notification taps reach onClick, which only logs
 * the data. mapText renders a map as compact JSON for those logs.
 */
#include "core/services/pn_handler.h"

#include "core/log.h"
#include "core/services/notification_handlers.h"
#include "core/services/notification_service.h"
#include "platform/platform_registry.h"

#include <QJsonDocument>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Starts a handler's task without waiting; its failure is logged.
void startDetached(QCoro::Task<void> (*handler)(PushMessage), const PushMessage &message)
{
    // The lambda captures nothing and takes the handler and a copy of the message as parameters.
    // Its coroutine frame then holds everything it uses, while the temporary closure is gone as
    // soon as this statement ends.
    [](QCoro::Task<void> (*run)(PushMessage), PushMessage msg) -> QCoro::Task<void> {
        try {
            QCoro::Task<void> task = run(std::move(msg));
            co_await task;
        } catch (const std::exception &e) {
            Log::error(u"A push message could not be handled: "_s + QString::fromUtf8(e.what()));
        }
    }(handler, message);
}

} // namespace

QString PNHandler::mapText(const QVariantMap &map)
{
    // A map becomes a compact JSON object; an empty map gives {}.
    return QString::fromUtf8(QJsonDocument::fromVariant(map).toJson(QJsonDocument::Compact));
}

void PNHandler::listen()
{
    // Guards against connecting the same push client twice. A destroyed client leaves the pointer
    // null, so its successor is connected again.
    static QPointer<PushClient> s_listening;
    PushClient *push = PlatformRegistry::pushClient();
    if (!push || s_listening == push)
        return;
    s_listening = push;
    QObject::connect(push, &PushClient::messageOpenedApp, push, [](const PushMessage &message) {
        Log::debug(u"Notification onMessageOpenedApp "_s + mapText(message.data));
        onClick(message.data);
    });
}

QCoro::Task<void> PNHandler::onMsgReceived(PushMessage message)
{
    QCoro::Task<void> showing = NotificationService::show(std::move(message));
    co_await showing;
}

void PNHandler::onClick(const QVariantMap &data, const std::optional<ReceivedAction> &)
{
    Log::debug(u"onClick "_s + mapText(data));
    Log::debug(u"Notification onClick: Received Empty Payload"_s);
}

void PNHandler::registerPushListeners()
{
    // Kept apart from the guard in listen, which this function also calls.
    static QPointer<PushClient> s_registered;
    PushClient *push = PlatformRegistry::pushClient();
    if (!push) {
        Log::info(u"No push client on this desktop; the application runs without push messages"_s);
        return;
    }
    if (s_registered == push)
        return;
    s_registered = push;
    // Background messages go through the full set-up in backgroundHandler, because there a message
    // may arrive before start-up has run.
    QObject::connect(push, &PushClient::backgroundMessage, push, [](const PushMessage &message) {
        startDetached(&NotificationHandlers::backgroundHandler, message);
    });
    listen();
    QObject::connect(push, &PushClient::messageOpenedApp, push,
                     [](const PushMessage &message) { onClick(message.data); });
    QObject::connect(push, &PushClient::messageReceived, push,
                     [](const PushMessage &message) { startDetached(&PNHandler::onMsgReceived, message); });
}
