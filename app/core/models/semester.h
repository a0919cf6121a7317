#pragma once

#include "core/services/api_rest_model.h"

#include <QString>

#include <optional>

// A semester of a department: the unit a subscription buys.
class Semester : public ApiRestModel<Semester>
{
public:
    static constexpr qint64 defaultPrice = 100;
    static constexpr qint64 defaultSubscriptionMonth = 3;

    // Members to replace in a copy; the unset ones are kept.
    struct Changes
    {
        std::optional<QString> id{};
        std::optional<QString> name{};
        std::optional<QString> image{};
        std::optional<QString> description{};
        std::optional<QString> departmentId{};
        std::optional<qint64> subscriptionMonth{};
        std::optional<qint64> price{};
    };

    Semester() = default;

    QString endpoint() const { return QStringLiteral("semesters"); }
    QString id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &image() const { return m_image; }
    const QString &description() const { return m_description; }
    const QString &departmentId() const { return m_departmentId; }
    // Length of a subscription, in months.
    qint64 subscriptionMonth() const { return m_subscriptionMonth; }
    // Price of a subscription, in whole currency units.
    qint64 price() const { return m_price; }

    Json toJson() const;
    // The service may answer the department id under either key; "course_id"
    // wins whenever it is present.
    static Semester fromJson(JsonView json);
    Semester copyWith(const Changes &changes) const;

    friend bool operator==(const Semester &a, const Semester &b) { return a.m_id == b.m_id; }

private:
    QString m_id;
    QString m_name;
    QString m_image;
    QString m_description;
    QString m_departmentId;
    qint64 m_subscriptionMonth = defaultSubscriptionMonth;
    qint64 m_price = defaultPrice;
};
