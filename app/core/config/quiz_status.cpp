/*
 * Pairs each QuizStatus with its name in one constant table. The ordered value list and the two
 * exact, case-sensitive lookups all walk that table.
 */
#include "core/config/quiz_status.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const std::array k_names{
    std::pair{QuizStatus::upcoming, u"upcoming"_s}, std::pair{QuizStatus::ongoing, u"ongoing"_s},
    std::pair{QuizStatus::started, u"started"_s},   std::pair{QuizStatus::submitted, u"submitted"_s},
    std::pair{QuizStatus::expired, u"expired"_s},
};

} // namespace

const QList<QuizStatus> &allQuizStatusValues()
{
    // Filled once, on the first call.
    static const QList<QuizStatus> values = [] {
        QList<QuizStatus> list;
        for (const auto &[value, name] : k_names)
            list.append(value);
        return list;
    }();
    return values;
}

QString nameOf(QuizStatus value)
{
    for (const auto &[candidate, name] : k_names) {
        if (candidate == value)
            return name;
    }
    return {};
}

// A name in another case, such as "Upcoming", finds nothing.
std::optional<QuizStatus> quizStatusFromName(const QString &name)
{
    for (const auto &[value, candidate] : k_names) {
        if (candidate == name)
            return value;
    }
    return std::nullopt;
}
