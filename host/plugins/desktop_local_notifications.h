#pragma once

// Local notifications through the desktop's notification server
// (org.freedesktop.Notifications on the session bus). Channels are kept
// here; the server knows only notifications. A notification with the id of
// one on screen replaces it. Opening one (its default action) reports
// actionReceived; closing it by hand reports dismissActionReceived.

#include "platform/local_notifications.h"

#include <QHash>
#include <QMap>

class QDBusInterface;

class DesktopLocalNotifications : public LocalNotifications
{
    Q_OBJECT
public:
    explicit DesktopLocalNotifications(QObject *parent = nullptr);

    QCoro::Task<bool> isNotificationAllowed() override;
    QCoro::Task<bool> requestSystemPermission() override;
    QCoro::Task<bool> requestPermissionToSendNotifications(
        QString channelKey, QList<NotificationPermission> permissions) override;
    QCoro::Task<void> setChannel(NotificationChannel channel, bool forceUpdate) override;
    QCoro::Task<bool> initialize(QString defaultIcon, QList<NotificationChannel> channels,
                                 QList<NotificationChannelGroup> groups, bool debug) override;
    QCoro::Task<bool> createNotification(LocalNotificationContent content) override;

private Q_SLOTS:
    void onActionInvoked(uint serverId, const QString &actionKey);
    void onNotificationClosed(uint serverId, uint reason);

private:
    bool serverAvailable() const;

    QString m_icon;
    QMap<QString, NotificationChannel> m_channels;
    // Our id -> the server's id, and back, for replacing and for events.
    QHash<int, uint> m_serverIds;
    QHash<uint, LocalNotificationContent> m_shown;
};
