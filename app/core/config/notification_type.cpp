/*
 * Maps each NotificationType to its lowercase name through one constant table. The value list and
 * both lookups are derived from that table by linear search. The table's order is the list's
 * order, and names are matched exactly, case included.
 */
#include "core/config/notification_type.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const std::array k_names{
    std::pair{NotificationType::other, u"other"_s},
    std::pair{NotificationType::campaign, u"campaign"_s},
    std::pair{NotificationType::lead, u"lead"_s},
    std::pair{NotificationType::package, u"package"_s},
    std::pair{NotificationType::chat, u"chat"_s},
    std::pair{NotificationType::payment, u"payment"_s},
    std::pair{NotificationType::connection, u"connection"_s},
};

} // namespace

const QList<NotificationType> &allNotificationTypeValues()
{
    // Built from the table on the first call and returned by reference afterwards.
    static const QList<NotificationType> values = [] {
        QList<NotificationType> list;
        for (const auto &[value, name] : k_names)
            list.append(value);
        return list;
    }();
    return values;
}

QString nameOf(NotificationType value)
{
    for (const auto &[candidate, name] : k_names) {
        if (candidate == value)
            return name;
    }
    return {};
}

std::optional<NotificationType> notificationTypeFromName(const QString &name)
{
    for (const auto &[value, candidate] : k_names) {
        if (candidate == name)
            return value;
    }
    return std::nullopt;
}
