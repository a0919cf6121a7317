#pragma once

// Where the signed-in user stands with a mock test; its name is the attempt
// record's "status" member.

#include <QList>
#include <QString>

#include <optional>

enum class QuizStatus {
    upcoming,
    ongoing,
    started,
    submitted,
    expired,
};

// Every value, in declaration order.
const QList<QuizStatus> &allQuizStatusValues();
// The value's name exactly as it travels and is shown.
QString nameOf(QuizStatus value);
// The value with exactly this name; nothing for any other text.
std::optional<QuizStatus> quizStatusFromName(const QString &name);
