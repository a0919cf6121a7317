#pragma once

#include "core/models/local_date_time.h"
#include "core/models/number.h"
#include "core/services/api_rest_model.h"

#include <QString>

#include <optional>

// A timed multiple-choice test, open between its start and end time.
class MockTest : public ApiRestModel<MockTest>
{
public:
    // Members to replace in a copy; the unset ones are kept.
    struct Changes
    {
        std::optional<QString> id{};
        std::optional<QString> name{};
        std::optional<QString> description{};
        std::optional<QString> startTime{};
        std::optional<QString> endTime{};
        std::optional<bool> isFree{};
        std::optional<Number> price{};
        std::optional<Number> negativeMarks{};
    };

    MockTest() = default;

    QString endpoint() const { return QStringLiteral("mock_tests"); }
    QString id() const { return m_id; }
    const QString &name() const { return m_name; }
    const QString &description() const { return m_description; }
    // ISO 8601 date-time texts as the test form wrote them; local time when
    // they carry no zone.
    const QString &startTime() const { return m_startTime; }
    const QString &endTime() const { return m_endTime; }
    // Open to users who have not bought it.
    bool isFree() const { return m_isFree; }
    // In whole currency units, integer or real as stored.
    const Number &price() const { return m_price; }
    // Deducted per wrong answer.
    const Number &negativeMarks() const { return m_negativeMarks; }

    std::optional<LocalDateTime> startDateTime() const { return LocalDateTime::parse(m_startTime); }
    std::optional<LocalDateTime> endDateTime() const { return LocalDateTime::parse(m_endTime); }
    // End minus start in whole seconds, fractions dropped; 0 when either time
    // cannot be read or the span cannot be held.
    qint64 totalDurationSeconds() const;

    Json toJson() const;
    // "id", "start_time" and "end_time" are required.
    static MockTest fromJson(JsonView json);
    MockTest copyWith(const Changes &changes) const;

    friend bool operator==(const MockTest &a, const MockTest &b) { return a.m_id == b.m_id; }

private:
    QString m_id;
    QString m_name;
    QString m_description;
    QString m_startTime;
    QString m_endTime;
    bool m_isFree = false;
    Number m_price = Number(100);
    Number m_negativeMarks = Number(0);
};
