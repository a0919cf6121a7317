/*
 * Converts a NotificationModel to and from JSON, makes copies with new texts and builds new
 * notifications. fromJson throws a DecodeError when "type" names no known NotificationType. It
 * reads "data" with embeddedObject, and toJson writes m_data back as its dumped text. toJson does
 * not write the creation time, and copyWith clears it.
 */
#include "core/models/notification_model.h"

using namespace jsonread;

Json NotificationModel::toJson() const
{
    Json json = Json::object();
    json["id"] = toStd(m_id);
    json["title"] = toStd(m_title);
    json["body"] = toStd(m_body);
    json["image"] = toStd(m_image);
    json["receiver"] = toStd(m_receiver);
    json["type"] = toStd(nameOf(m_type));
    json["data"] = m_data.dump();
    return json;
}

NotificationModel NotificationModel::fromJson(JsonView json)
{
    NotificationModel n;
    n.m_id = text(json, "id");
    n.m_title = text(json, "title");
    n.m_body = text(json, "body");
    n.m_image = text(json, "image");
    n.m_receiver = text(json, "receiver");
    const QString typeName = requiredText(json, "type");
    const std::optional<NotificationType> type = notificationTypeFromName(typeName);
    // An unknown type fails the whole record rather than defaulting, and the message quotes the
    // name it got.
    if (!type)
        throw DecodeError("member 'type' names no notification type: '" + toStd(typeName) + "'");
    n.m_type = *type;
    n.m_data = embeddedObject(json, "data");
    n.m_createdAt = text(json, "created_at");
    return n;
}

NotificationModel NotificationModel::copyWith(const Changes &changes) const
{
    NotificationModel n = *this;
    // Only title, body and image can change; the id, receiver, type and data of the source are
    // kept.
    n.m_title = changes.title.value_or(m_title);
    n.m_body = changes.body.value_or(m_body);
    n.m_image = changes.image.value_or(m_image);
    // An edited notification drops its creation time, so the copy no longer carries the source's.
    n.m_createdAt.clear();
    return n;
}

// Only the id and the three texts are set; every other member keeps its default-initialized value.
NotificationModel NotificationModel::create(const QString &id, const QString &title, const QString &body,
                                            const QString &image)
{
    NotificationModel n;
    n.m_id = id;
    n.m_title = title;
    n.m_body = body;
    n.m_image = image;
    return n;
}
