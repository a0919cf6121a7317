#pragma once

// The push-messaging client. Asynchronous calls throw PlatformError when the
// push service fails or is unreachable. Arguments are taken by value, since
// an implementation may read them after it first suspends.

#include "platform/platform_export.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <nlohmann/json.hpp>

#include <optional>

struct PushMessage
{
    std::optional<QString> messageId;
    // The notification part; both absent when the message has none.
    std::optional<QString> title;
    std::optional<QString> body;
    QVariantMap data;
};

class QUENLO_PLATFORM_EXPORT PushClient : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Connects with the service's options (installation settings).
    virtual QCoro::Task<void> initialize(nlohmann::ordered_json options) = 0;
    virtual QCoro::Task<void> setAutoInitEnabled(bool enabled) = 0;
    virtual QCoro::Task<void> subscribeToTopic(QString topic) = 0;
    // True when messages may be received.
    virtual QCoro::Task<bool> requestPermission() = 0;
    virtual QCoro::Task<void> deleteToken() = 0;
    // The token issued for this installation, absent when none.
    virtual QCoro::Task<std::optional<QString>> getToken() = 0;
    virtual QCoro::Task<void> setDeliveryMetricsExportEnabled(bool enabled) = 0;
    virtual QCoro::Task<void> setForegroundPresentationOptions(bool alert, bool badge, bool sound) = 0;

Q_SIGNALS:
    // A message while the application runs in the foreground.
    void messageReceived(const PushMessage &message);
    // The user opened the application from a message.
    void messageOpenedApp(const PushMessage &message);
    // A message while the application is in the background.
    void backgroundMessage(const PushMessage &message);
};
