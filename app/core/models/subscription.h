#pragma once

#include "core/models/department.h"
#include "core/models/semester.h"
#include "core/models/timestamp.h"
#include "core/services/api_rest_model.h"

#include <QList>
#include <QString>

#include <optional>

class UserModel; // joins subscriptions itself; include models/user_model.h to use users()

// A user's paid access to one semester for a period.
class Subscription : public ApiRestModel<Subscription>
{
public:
    // Length of a subscription whose record carries no expiry.
    static constexpr qint64 defaultLengthMs = 90LL * 24 * 60 * 60 * 1000;

    // Members to replace in a copy; the unset ones are kept, the joined lists
    // are not.
    struct Changes
    {
        std::optional<QString> id{};
        std::optional<QString> userId{};
        std::optional<Timestamp> time{};
        std::optional<Timestamp> expiryTime{};
        std::optional<QString> semesterId{};
    };

    Subscription();
    Subscription(const Subscription &other);
    Subscription(Subscription &&other) noexcept;
    Subscription &operator=(const Subscription &other);
    Subscription &operator=(Subscription &&other) noexcept;
    ~Subscription();

    QString endpoint() const { return QStringLiteral("subscriptions"); }
    QString id() const { return m_id; }
    // The user's uid.
    const QString &userId() const { return m_userId; }
    // When the subscription began and when it ends.
    const std::optional<Timestamp> &time() const { return m_time; }
    const std::optional<Timestamp> &expiryTime() const { return m_expiryTime; }
    const QString &semesterId() const { return m_semesterId; }
    // Joined by list queries; never sent back.
    const QList<UserModel> &users() const { return m_users; }
    const QList<Semester> &semesters() const { return m_semesters; }
    const QList<Department> &departments() const { return m_departments; }

    Json toJson() const;
    // A missing "time" reads as 0; a missing "expiryTime" as time + 90 days.
    static Subscription fromJson(JsonView json);
    Subscription copyWith(const Changes &changes) const;

    friend bool operator==(const Subscription &a, const Subscription &b) { return a.m_id == b.m_id; }

private:
    QString m_id;
    QString m_userId;
    std::optional<Timestamp> m_time;
    std::optional<Timestamp> m_expiryTime;
    QString m_semesterId;
    QList<UserModel> m_users;
    QList<Semester> m_semesters;
    QList<Department> m_departments;
};
