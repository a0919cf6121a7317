#pragma once

// Local-notification set-up data: the channels the notification service
// creates, in order, and the one group they belong to.

// The channel and group types are the notification facility's own, so the
// list can be handed to it as it stands.
#include "platform/local_notifications.h"

#include <QList>
#include <QString>

class AppConfig
{
public:
    AppConfig() = delete;

    static const QList<NotificationChannel> &channels();
    static const NotificationChannelGroup &notificationGK();
};
