#pragma once

#include "core/services/api_rest_model.h"

#include <QString>
#include <QStringList>

#include <optional>

// The one remote configuration record, fetched by a fixed id at every start.
// The application never sends it; toJson() is its inverse for completeness.
// Compared by identity, so the class has no equality operator.
class ConfigModel : public ApiRestModel<ConfigModel>
{
public:
    // Members to replace in a copy; the unset ones are kept.
    struct Changes
    {
        std::optional<QString> id{};
        std::optional<QString> upi{};
        std::optional<QString> upiName{};
        std::optional<QString> androidVersion{};
        std::optional<QString> iosVersion{};
        std::optional<QString> forceMessage{};
        std::optional<bool> isForceUpdate{};
        std::optional<bool> isMaintenance{};
        std::optional<QString> maintenanceMessage{};
        std::optional<QStringList> categories{};
        std::optional<QStringList> departments{};
    };

    ConfigModel() = default;

    QString endpoint() const { return QStringLiteral("config"); }
    QString id() const { return m_id; }
    const std::optional<QString> &upi() const { return m_upi; }
    const std::optional<QString> &upiName() const { return m_upiName; }
    // The build number of the current release.
    const std::optional<QString> &androidVersion() const { return m_androidVersion; }
    const std::optional<QString> &iosVersion() const { return m_iosVersion; }
    // Message of the update dialogs.
    const std::optional<QString> &forceMessage() const { return m_forceMessage; }
    bool isForceUpdate() const { return m_isForceUpdate; }
    bool isMaintenance() const { return m_isMaintenance; }
    const std::optional<QString> &maintenanceMessage() const { return m_maintenanceMessage; }
    // Choices of the profile form.
    const QStringList &categories() const { return m_categories; }
    const QStringList &departments() const { return m_departments; }

    // "categories" and "departments" travel as JSON texts of lists.
    Json toJson() const;
    // "id", "categories" and "departments" are required; each list must be the
    // JSON text of a list (or of null, giving an empty list).
    static ConfigModel fromJson(JsonView json);
    ConfigModel copyWith(const Changes &changes) const;

private:
    QString m_id;
    std::optional<QString> m_upi;
    std::optional<QString> m_upiName;
    std::optional<QString> m_androidVersion;
    std::optional<QString> m_iosVersion;
    std::optional<QString> m_forceMessage;
    bool m_isForceUpdate = false;
    bool m_isMaintenance = false;
    std::optional<QString> m_maintenanceMessage;
    QStringList m_categories;
    QStringList m_departments;
};
