#pragma once

#include "core/config/notification_type.h"
#include "core/services/api_rest_model.h"

#include <QString>

#include <optional>

// An announcement published by the staff, listed in the inbox.
class NotificationModel : public ApiRestModel<NotificationModel>
{
public:
    // What a copy may replace; everything else is kept except the creation
    // time, which a copy clears.
    struct Changes
    {
        std::optional<QString> title{};
        std::optional<QString> body{};
        std::optional<QString> image{};
    };

    NotificationModel() = default;

    QString endpoint() const { return QStringLiteral("notifications"); }
    QString id() const { return m_id; }
    const QString &title() const { return m_title; }
    const QString &body() const { return m_body; }
    // Address of a picture.
    const QString &image() const { return m_image; }
    const QString &receiver() const { return m_receiver; }
    NotificationType type() const { return m_type; }
    // A JSON object; travels as its JSON text.
    const Json &data() const { return m_data; }
    // As the service wrote it; never sent back.
    const QString &createdAt() const { return m_createdAt; }

    Json toJson() const;
    // "type" is required and must name a NotificationType; "data" must be the
    // JSON text of an object ("{}" when missing).
    static NotificationModel fromJson(JsonView json);
    NotificationModel copyWith(const Changes &changes) const;

    // A new announcement as the content form makes it: receiver empty, type
    // other, no data.
    static NotificationModel create(const QString &id, const QString &title, const QString &body,
                                    const QString &image);

    friend bool operator==(const NotificationModel &a, const NotificationModel &b)
    {
        return a.m_id == b.m_id;
    }

private:
    QString m_id;
    QString m_title;
    QString m_body;
    QString m_image;
    QString m_receiver;
    NotificationType m_type = NotificationType::other;
    Json m_data = Json::object();
    QString m_createdAt;
};
