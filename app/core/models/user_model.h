#pragma once

#include "core/models/department.h"
#include "core/models/semester.h"
#include "core/models/subscription.h"
#include "core/services/api_rest_model.h"

#include <QList>
#include <QString>

#include <optional>

// An account. Compared by identity, so the class has no equality operator:
// compare uids explicitly where that is meant.
class UserModel : public ApiRestModel<UserModel>
{
public:
    // Members to replace in a copy; the unset ones are kept, the joined lists
    // are not. createdAt is always kept and deviceId is given on its own.
    struct Changes
    {
        std::optional<QString> uid{};
        std::optional<QString> name{};
        std::optional<QString> phone{};
        std::optional<QString> type{};
        std::optional<QString> userClass{};
        std::optional<QString> university{};
        std::optional<QString> college{};
        std::optional<QString> city{};
        std::optional<QString> email{};
        std::optional<QString> password{};
        std::optional<bool> isDeleted{};
        std::optional<bool> isAdmin{};
        std::optional<QString> updatedAt{};
        std::optional<QString> token{};
    };

    UserModel() = default;

    QString endpoint() const { return QStringLiteral("users"); }
    // The path id: the uid.
    QString id() const { return m_uid; }
    const QString &uid() const { return m_uid; }
    const std::optional<QString> &name() const { return m_name; }
    // "+", the country calling code and the national number.
    const std::optional<QString> &phone() const { return m_phone; }
    // "student" when self-registered, "user" once the profile is saved.
    const std::optional<QString> &type() const { return m_type; }
    const std::optional<QString> &userClass() const { return m_userClass; }
    const std::optional<QString> &university() const { return m_university; }
    const std::optional<QString> &college() const { return m_college; }
    const std::optional<QString> &city() const { return m_city; }
    const std::optional<QString> &email() const { return m_email; }
    // As the service holds it; never logged.
    const std::optional<QString> &password() const { return m_password; }
    const std::optional<bool> &isDeleted() const { return m_isDeleted; }
    // Staff account.
    const std::optional<bool> &isAdmin() const { return m_isAdmin; }
    const std::optional<QString> &createdAt() const { return m_createdAt; }
    const std::optional<QString> &updatedAt() const { return m_updatedAt; }
    // The device the account is bound to; absent or empty when unbound.
    const std::optional<QString> &deviceId() const { return m_deviceId; }
    // "" when the service has none; absent only in a record never saved.
    const std::optional<QString> &token() const { return m_token; }
    // Joined by list queries; never sent back.
    const QList<Subscription> &subscriptions() const { return m_subscriptions; }
    const QList<Department> &departments() const { return m_departments; }
    const QList<Semester> &semesters() const { return m_semesters; }

    Json toJson() const;
    // The uid is read from "id", else from "uid".
    static UserModel fromJson(JsonView json);
    // Every saved copy carries a device id chosen by its caller.
    UserModel copyWith(const QString &deviceId, const Changes &changes) const;
    UserModel copyWith(const QString &deviceId) const;

private:
    QString m_uid;
    std::optional<QString> m_name;
    std::optional<QString> m_phone;
    std::optional<QString> m_type;
    std::optional<QString> m_userClass;
    std::optional<QString> m_university;
    std::optional<QString> m_college;
    std::optional<QString> m_city;
    std::optional<QString> m_email;
    std::optional<QString> m_password;
    std::optional<bool> m_isDeleted;
    std::optional<bool> m_isAdmin;
    std::optional<QString> m_createdAt;
    std::optional<QString> m_updatedAt;
    std::optional<QString> m_deviceId;
    std::optional<QString> m_token;
    QList<Subscription> m_subscriptions;
    QList<Department> m_departments;
    QList<Semester> m_semesters;
};
