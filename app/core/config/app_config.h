#pragma once

// Local-notification set-up data: the channels the notification service
// creates, in order, and the one group they belong to.

#include <QList>
#include <QString>

struct NotificationChannel
{
    QString key;
    QString name;
};

struct NotificationChannelGroup
{
    QString key;
    QString name;
};

class AppConfig
{
public:
    AppConfig() = delete;

    static const QList<NotificationChannel> &channels();
    static const NotificationChannelGroup &notificationGK();
};
