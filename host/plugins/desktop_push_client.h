#pragma once

// The push client on the service's push channel: one server-sent event
// stream at the channel's address (a setting, handed over in the options as
// "url", with the service's "apiKey"), subscribed to every topic asked for.
// A broken stream is opened again after a growing pause (up to a minute).
// Each event {"topic", "title", "body", "data"} arrives as messageReceived.
// The channel issues no tokens.

#include "platform/push_client.h"

#include <QByteArray>
#include <QPointer>
#include <QStringList>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

class DesktopPushClient : public PushClient
{
    Q_OBJECT
public:
    explicit DesktopPushClient(QObject *parent = nullptr);
    ~DesktopPushClient() override;

    QCoro::Task<void> initialize(nlohmann::ordered_json options) override;
    QCoro::Task<void> setAutoInitEnabled(bool enabled) override;
    QCoro::Task<void> subscribeToTopic(QString topic) override;
    QCoro::Task<bool> requestPermission() override;
    QCoro::Task<void> deleteToken() override;
    QCoro::Task<std::optional<QString>> getToken() override;
    QCoro::Task<void> setDeliveryMetricsExportEnabled(bool enabled) override;
    QCoro::Task<void> setForegroundPresentationOptions(bool alert, bool badge, bool sound) override;

    // One event's data line decoded; nothing when it is not a message.
    static std::optional<PushMessage> decode(const QByteArray &data);
    bool connected() const;

private:
    void connectStream();
    void onData();
    void onEnded();

    QNetworkAccessManager *m_network;
    QTimer *m_retry;
    QPointer<QNetworkReply> m_stream;
    QUrl m_url;
    QByteArray m_apiKey;
    QStringList m_topics;
    QByteArray m_buffer;
    QByteArray m_eventData;
    int m_retryMs = 1000;
    bool m_autoInit = true;
};
