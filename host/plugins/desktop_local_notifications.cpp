/*
 * Sends local notifications to the freedesktop notification server on the session bus and turns
 * its signals back into the platform's events. Channels exist only in m_channels.
 * createNotification checks the channel, awaits Notify's reply and records the server's id in both
 * directions. The two slots connected in the constructor find notifications by that server id in
 * m_shown, so events for any other notification are ignored. Every permission query reduces to
 * serverAvailable.
 */
#include "plugins/desktop_local_notifications.h"

#include "platform/platform_error.h"

#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

using namespace Qt::StringLiterals;

namespace {
const QString kService = u"org.freedesktop.Notifications"_s;
const QString kPath = u"/org/freedesktop/Notifications"_s;
const QString kInterface = u"org.freedesktop.Notifications"_s;
// The NotificationClosed reason for a user dismissal; closes for any other reason emit nothing.
constexpr uint kDismissedByUser = 2;

ReceivedNotification received(const LocalNotificationContent &c)
{
    return ReceivedNotification{c.id, c.channelKey, c.title, c.body, c.payload};
}

ReceivedAction action(const LocalNotificationContent &c, const QString &button)
{
    return ReceivedAction{c.id, c.channelKey, button, QString(), c.payload};
}
} // namespace

DesktopLocalNotifications::DesktopLocalNotifications(QObject *parent) : LocalNotifications(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus at construction no signals are connected, so no action or dismissal is
    // ever reported afterwards.
    if (bus.isConnected()) {
        bus.connect(kService, kPath, kInterface, u"ActionInvoked"_s, this,
                    SLOT(onActionInvoked(uint, QString)));
        bus.connect(kService, kPath, kInterface, u"NotificationClosed"_s, this,
                    SLOT(onNotificationClosed(uint, uint)));
    }
}

bool DesktopLocalNotifications::serverAvailable() const
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // An activatable server counts: the bus starts it on the first call.
    const auto registered = bus.interface()->isServiceRegistered(kService);
    if (registered.isValid() && registered.value())
        return true;
    const auto activatable = bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kService);
}

QCoro::Task<bool> DesktopLocalNotifications::isNotificationAllowed()
{
    co_return serverAvailable();
}

QCoro::Task<bool> DesktopLocalNotifications::requestSystemPermission()
{
    // The desktop asks nobody: notifications are allowed wherever a server runs.
    co_return serverAvailable();
}

QCoro::Task<bool> DesktopLocalNotifications::requestPermissionToSendNotifications(
    QString channelKey, QList<NotificationPermission>)
{
    // An empty channel key asks only whether a server exists; a named key must also be a channel
    // already known here.
    co_return serverAvailable() && (channelKey.isEmpty() || m_channels.contains(channelKey));
}

QCoro::Task<void> DesktopLocalNotifications::setChannel(NotificationChannel channel, bool forceUpdate)
{
    if (forceUpdate || !m_channels.contains(channel.key))
        m_channels.insert(channel.key, channel);
    co_return;
}

QCoro::Task<bool> DesktopLocalNotifications::initialize(QString defaultIcon,
                                                        QList<NotificationChannel> channels,
                                                        QList<NotificationChannelGroup>, bool)
{
    m_icon = defaultIcon;
    for (const NotificationChannel &channel : channels)
        m_channels.insert(channel.key, channel);
    co_return serverAvailable();
}

QCoro::Task<bool> DesktopLocalNotifications::createNotification(LocalNotificationContent content)
{
    // An unknown channel key or a missing session bus throws PlatformError rather than returning
    // false.
    if (!m_channels.contains(content.channelKey))
        throw PlatformError("no notification channel named " + content.channelKey.toStdString());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        throw PlatformError("no desktop session bus for notifications");
    const NotificationChannel channel = m_channels.value(content.channelKey);
    QVariantMap hints;
    hints.insert(u"category"_s, content.category.isEmpty() ? u"im"_s : content.category);
    if (!channel.playSound)
        hints.insert(u"suppress-sound"_s, true);
    // Normal urgency unless the notification asks to stay until dismissed.
    hints.insert(u"urgency"_s, QVariant::fromValue<uchar>(content.criticalAlert ? 2 : 1));
    hints.insert(u"desktop-entry"_s, u"quenlo"_s);
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"Notify"_s);
    // The arguments follow Notify's order. replaces_id is the server id of an earlier notification
    // with the same id, or 0 for a new one, so the server replaces the one on screen. The actions
    // list pairs the key "default" with its label. An expire timeout of -1 leaves the duration to
    // the server.
    call << u"Quenlo"_s << m_serverIds.value(content.id, 0u) << m_icon << content.title.value_or(QString())
         << content.body.value_or(QString()) << QStringList{u"default"_s, u"Open"_s} << hints << int(-1);
    // The reply is awaited for at most 10000 ms; a timeout comes back as an error reply and throws
    // below.
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, 10000));
    co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<uint> reply = watcher;
    if (reply.isError())
        throw PlatformError(QString(u"notification not shown: "_s + reply.error().message()).toStdString());
    const uint serverId = reply.value();
    // On replacement the old server id's record is dropped before the new one is stored, so
    // m_shown holds one entry per id even if the server hands out a new server id.
    if (const auto old = m_serverIds.find(content.id); old != m_serverIds.end())
        m_shown.remove(old.value());
    m_serverIds.insert(content.id, serverId);
    m_shown.insert(serverId, content);
    Q_EMIT notificationCreated(received(content));
    Q_EMIT notificationDisplayed(received(content));
    co_return true;
}

void DesktopLocalNotifications::onActionInvoked(uint serverId, const QString &actionKey)
{
    const auto it = m_shown.constFind(serverId);
    if (it == m_shown.constEnd())
        return;
    // The default action, opening the notification itself, is reported with an empty button key;
    // any other key passes through as it came.
    Q_EMIT actionReceived(action(*it, actionKey == u"default"_s ? QString() : actionKey));
}

void DesktopLocalNotifications::onNotificationClosed(uint serverId, uint reason)
{
    const auto it = m_shown.constFind(serverId);
    if (it == m_shown.constEnd())
        return;
    const LocalNotificationContent content = *it;
    // Both maps forget the notification on any close reason, so a later notification with the same
    // id is sent with replaces_id 0.
    m_shown.remove(serverId);
    m_serverIds.remove(content.id);
    if (reason == kDismissedByUser)
        Q_EMIT dismissActionReceived(action(content, QString()));
}
