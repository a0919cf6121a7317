#pragma once

// The desktop's local notifications, organised in channels and one channel
// group. Asynchronous calls throw PlatformError when the facility fails.
// Every argument is taken by value: an implementation may suspend (a D-Bus
// call does) and then read it, long after the caller's temporaries are gone.

#include "platform/platform_export.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

struct NotificationChannel
{
    QString key;
    QString name;
    QString description;
    QString groupKey;
    std::optional<int> importance;
    bool playSound = true;
    bool enableVibration = true;
    bool showBadge = true;
    std::optional<QString> soundSource;
};

struct NotificationChannelGroup
{
    QString key;
    QString name;
};

// What a notification can be allowed to do on a channel.
enum class NotificationPermission {
    Alert,
    Badge,
    Sound,
    Vibration,
    Provisional,
    CriticalAlert,
    FullScreenIntent,
    OverrideDnD,
};

struct LocalNotificationContent
{
    int id = 0;
    QString channelKey;
    std::optional<QString> title;
    std::optional<QString> body;
    QString groupKey;
    QString category;
    bool wakeUpScreen = false;
    bool fullScreenIntent = false;
    bool criticalAlert = false;
    bool showWhenInForeground = true;
    bool showWhenInBackground = false;
    bool locked = false;
    QVariantMap payload;
};

// A notification the facility reports as created or displayed.
struct QUENLO_PLATFORM_EXPORT ReceivedNotification
{
    int id = 0;
    QString channelKey;
    std::optional<QString> title;
    std::optional<QString> body;
    QVariantMap payload;

    QVariantMap toMap() const;
};

// The user's action on a notification: opened it, pressed a button, dismissed it.
struct QUENLO_PLATFORM_EXPORT ReceivedAction
{
    int id = 0;
    QString channelKey;
    QString buttonKeyPressed;
    QString buttonKeyInput;
    std::optional<QVariantMap> payload;

    QVariantMap toMap() const;
};

class QUENLO_PLATFORM_EXPORT LocalNotifications : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QCoro::Task<bool> isNotificationAllowed() = 0;
    // Asks the operating system whether this application may notify at all.
    virtual QCoro::Task<bool> requestSystemPermission() = 0;
    // Asks for the permissions on one channel; true when granted.
    virtual QCoro::Task<bool> requestPermissionToSendNotifications(
        QString channelKey, QList<NotificationPermission> permissions) = 0;
    // Registers or replaces one channel.
    virtual QCoro::Task<void> setChannel(NotificationChannel channel, bool forceUpdate) = 0;
    virtual QCoro::Task<bool> initialize(QString defaultIcon, QList<NotificationChannel> channels,
                                         QList<NotificationChannelGroup> groups, bool debug) = 0;
    // Shows a notification; one with the id of a notification on screen replaces it.
    virtual QCoro::Task<bool> createNotification(LocalNotificationContent content) = 0;

Q_SIGNALS:
    void notificationCreated(const ReceivedNotification &notification);
    void notificationDisplayed(const ReceivedNotification &notification);
    void actionReceived(const ReceivedAction &action);
    void dismissActionReceived(const ReceivedAction &action);
};
