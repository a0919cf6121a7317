#pragma once

// The texts the mock test screens derive from a test: its window in US
// English, its length in minutes, its price, and why a test cannot be taken.

#include "core/models/mock_test.h"
#include "core/models/quiz_question.h"

#include <QList>
#include <QString>

#include <optional>

class QuizText
{
public:
    QuizText() = delete;

    // An ISO 8601 date-time as "March 5, 2024 3:07:09 PM"; a text that cannot
    // be read is shown as it is.
    static QString dateTime(const QString &iso);
    // Whole minutes between start and end (absolute, truncated).
    static qint64 minutes(const MockTest &test);
    // "Subscribe for - ₹99.99"
    static QString priceLine(const MockTest &test);
    // Whether the test's window can be read at all.
    static bool windowReadable(const MockTest &test);
    // Why the loaded questions cannot be taken: none at all, or one without options.
    static std::optional<QString> startProblem(const QList<QuizQuestion> &questions);
};
