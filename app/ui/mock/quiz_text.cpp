/*
 * Static helpers that turn a MockTest's fields into display text, and check whether loaded
 * questions can be started.
 */
#include "ui/mock/quiz_text.h"

#include "core/models/local_date_time.h"

#include <QLocale>

#include <cstdlib>

using namespace Qt::StringLiterals;

QString QuizText::dateTime(const QString &iso)
{
    const std::optional<LocalDateTime> parsed = LocalDateTime::parse(iso);
    // Text that cannot be parsed is returned unchanged.
    if (!parsed)
        return iso;
    // A fixed locale keeps month names and AM/PM in English whatever the system locale is.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(parsed->toDateTime(), u"MMMM d, yyyy h:mm:ss AP"_s);
}

qint64 QuizText::minutes(const MockTest &test)
{
    // Takes the absolute value before dividing: -150 seconds gives 150 / 60 = 2 minutes.
    return std::llabs(test.totalDurationSeconds()) / 60;
}

QString QuizText::priceLine(const MockTest &test)
{
    return u"Subscribe for - ₹"_s + test.price().toText();
}

bool QuizText::windowReadable(const MockTest &test)
{
    // Both the start and the end must parse; if either fails, the window is unreadable.
    return test.startDateTime() && test.endDateTime();
}

std::optional<QString> QuizText::startProblem(const QList<QuizQuestion> &questions)
{
    if (questions.isEmpty())
        return u"This test has no questions yet, so it cannot be started."_s;
    // Reports only the first question without options, numbered from one: index 2 reads "Question
    // 3".
    for (qsizetype i = 0; i < questions.size(); ++i) {
        if (questions.at(i).options().isEmpty())
            return u"Question %1 has no options, so this test cannot be started."_s.arg(i + 1);
    }
    return std::nullopt;
}
