/*
 * Builds the mock-test routes as a screen name plus a JSON parameter object, with each record
 * serialised through its own toJson, and reads the question list back out of a route. questionsOf
 * tolerates a missing or non-array "questions" member by returning an empty list, and it skips any
 * entry whose parsing throws, logging one warning per skipped entry.
 */
#include "ui/mock/mock_routes.h"

#include "core/log.h"
#include "core/models/json_read.h"

#include <exception>

using namespace Qt::StringLiterals;

QString MockRoutes::quizName()
{
    return u"quiz"_s;
}
QString MockRoutes::viewAllResultsName()
{
    return u"view-all-results"_s;
}
QString MockRoutes::viewSubmissionName()
{
    return u"view-submission"_s;
}
QString MockRoutes::createMockTestName()
{
    return u"create-mock-test"_s;
}

namespace {
// Serialises the questions in list order into a JSON array; an empty list still yields an empty
// array.
Json questionsJson(const QList<QuizQuestion> &questions)
{
    Json list = Json::array();
    for (const QuizQuestion &question : questions)
        list.push_back(question.toJson());
    return list;
}
} // namespace

Route MockRoutes::quiz(const MockTest &test)
{
    return Route(quizName(), Json{{"mock_test", test.toJson()}});
}

Route MockRoutes::viewAllResults(const MockTest &test, const QList<QuizQuestion> &questions)
{
    return Route(viewAllResultsName(),
                 Json{{"mock_test", test.toJson()}, {"questions", questionsJson(questions)}});
}

Route MockRoutes::viewSubmission(const QList<QuizQuestion> &questions, const MyMockTest &attempt)
{
    return Route(viewSubmissionName(),
                 Json{{"questions", questionsJson(questions)}, {"attempt", attempt.toJson()}});
}

Route MockRoutes::createMockTest(std::optional<MockTest> test)
{
    // With no test the route is built from its name alone, so it carries no "mock_test" member at
    // all.
    if (!test)
        return Route(createMockTestName());
    return Route(createMockTestName(), Json{{"mock_test", test->toJson()}});
}

QList<QuizQuestion> MockRoutes::questionsOf(const Route &route)
{
    QList<QuizQuestion> questions;
    const Json *list = jsonread::member(route.params(), "questions");
    if (!list || !list->is_array())
        return questions;
    for (const Json &entry : *list) {
        // A throwing entry is dropped on its own, so the readable questions keep their relative
        // order.
        try {
            questions.append(QuizQuestion::fromJson(entry));
        } catch (const std::exception &error) {
            Log::warning(u"A question of route "_s + route.name() + u" is unreadable: "_s
                         + QString::fromUtf8(error.what()));
        }
    }
    return questions;
}
