#pragma once

#include "core/models/timestamp.h"
#include "core/services/api_rest_model.h"

#include <QString>

#include <optional>

// One payment through the gateway.
class QTransaction : public ApiRestModel<QTransaction>
{
public:
    // Members to replace in a copy; the unset ones are kept.
    struct Changes
    {
        std::optional<QString> id{};
        std::optional<double> amount{};
        std::optional<QString> studentId{};
        std::optional<QString> studentName{};
        std::optional<QString> studentPhone{};
        std::optional<QString> semesterId{};
        std::optional<QString> ref{};
        std::optional<QString> metaData{};
        std::optional<QString> description{};
        std::optional<QString> status{};
        std::optional<Timestamp> time{};
    };

    QTransaction() = default;

    QString endpoint() const { return QStringLiteral("transactions"); }
    // The gateway's order id.
    QString id() const { return m_id; }
    double amount() const { return m_amount; }
    // The paying user's uid.
    const QString &studentId() const { return m_studentId; }
    const QString &studentName() const { return m_studentName; }
    const QString &studentPhone() const { return m_studentPhone; }
    const QString &semesterId() const { return m_semesterId; }
    // The gateway's payment id.
    const QString &ref() const { return m_ref; }
    // Further payment data, as JSON text.
    const QString &metaData() const { return m_metaData; }
    // What was bought: "Subscription" or "Mock Test".
    const QString &description() const { return m_description; }
    const QString &status() const { return m_status; }
    const std::optional<Timestamp> &time() const { return m_time; }

    Json toJson() const;
    // "amount" may be a number or a text holding one; anything else reads as 0.
    // A missing "time" reads as 0.
    static QTransaction fromJson(JsonView json);
    QTransaction copyWith(const Changes &changes) const;

    friend bool operator==(const QTransaction &a, const QTransaction &b) { return a.m_id == b.m_id; }

private:
    QString m_id;
    double m_amount = 0.0;
    QString m_studentId;
    QString m_studentName;
    QString m_studentPhone;
    QString m_semesterId;
    QString m_ref;
    QString m_metaData = QStringLiteral("{}");
    QString m_description;
    QString m_status;
    std::optional<Timestamp> m_time;
};
