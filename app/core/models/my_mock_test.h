#pragma once

#include "core/services/api_rest_model.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One user's attempt at one mock test. Compared by identity, so the class has
// no equality operator: compare ids explicitly where that is meant.
class MyMockTest : public ApiRestModel<MyMockTest>
{
public:
    // Question position → chosen option positions, both from 0.
    using Answers = QMap<int, QList<int>>;

    // Members to replace in a copy; the unset ones are kept.
    struct Changes
    {
        std::optional<QString> id{};
        std::optional<QString> testId{};
        std::optional<QString> userId{};
        std::optional<QString> status{};
        std::optional<QString> startTime{};
        std::optional<QString> endTime{};
        std::optional<QString> trId{};
        std::optional<QString> result{};
        std::optional<Answers> answers{};
    };

    MyMockTest() = default;

    QString endpoint() const { return QStringLiteral("my_mock_tests"); }
    QString id() const { return m_id; }
    const QString &testId() const { return m_testId; }
    // The user's uid.
    const QString &userId() const { return m_userId; }
    // The name of a QuizStatus value, or "PAID" after a purchase.
    const QString &status() const { return m_status; }
    // Local date-time texts (see LocalDateTime).
    const QString &startTime() const { return m_startTime; }
    const QString &endTime() const { return m_endTime; }
    // The payment order that bought the test; "" for a free test.
    const QString &trId() const { return m_trId; }
    // The score as text.
    const QString &result() const { return m_result; }
    const Answers &answers() const { return m_answers; }

    Json toJson() const;
    // A missing "start_time" or "end_time" reads as the current local time.
    static MyMockTest fromJson(JsonView json);
    MyMockTest copyWith(const Changes &changes) const;

    // The stored form of the answers: the JSON text of an object whose keys
    // are the decimal question positions, e.g. {"0":[2],"3":[0,1]}.
    static QString answersToText(const Answers &answers);
    // Lenient reading of that form: a blank text, a non-object, keys that are
    // not integers, values that are not lists and elements that are not
    // integers are all passed over. Text that is not JSON fails the decode.
    static Answers answersFromJson(JsonView json, std::string_view key);

private:
    QString m_id;
    QString m_testId;
    QString m_userId;
    QString m_status;
    QString m_startTime;
    QString m_endTime;
    QString m_trId;
    QString m_result;
    Answers m_answers;
};
