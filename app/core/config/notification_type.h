#pragma once

// The kind of a notification record; its name is the record's "type" member.

#include <QList>
#include <QString>

#include <optional>

enum class NotificationType {
    other,
    campaign,
    lead,
    package,
    chat,
    payment,
    connection,
};

// Every value, in declaration order.
const QList<NotificationType> &allNotificationTypeValues();
// The value's name exactly as it travels and is shown.
QString nameOf(NotificationType value);
// The value with exactly this name; nothing for any other text.
std::optional<NotificationType> notificationTypeFromName(const QString &name);
