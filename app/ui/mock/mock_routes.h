#pragma once

// Routes of the mock test screens. The test list is HomeRoutes::mockTests();
// the screens below carry their records as JSON, so a route can be drawn by
// the screen renderer and rebuilt from its parameters alone.

#include "core/config/routes.h"
#include "core/models/mock_test.h"
#include "core/models/my_mock_test.h"
#include "core/models/quiz_question.h"

#include <QList>
#include <QString>

#include <optional>

class MockRoutes
{
public:
    MockRoutes() = delete;

    static QString quizName(); // "quiz"
    static QString viewAllResultsName(); // "view-all-results"
    static QString viewSubmissionName(); // "view-submission"
    static QString createMockTestName(); // "create-mock-test" (the authoring screens)

    // QuizScreen of a test ("mock_test").
    static Route quiz(const MockTest &test);
    // ViewAllResults of a test ("mock_test") with the questions loaded for it ("questions").
    static Route viewAllResults(const MockTest &test, const QList<QuizQuestion> &questions);
    // ViewSubmittion of one attempt ("attempt") over the test's questions ("questions").
    static Route viewSubmission(const QList<QuizQuestion> &questions, const MyMockTest &attempt);
    // The authoring screen: a new test, or the test to edit ("mock_test").
    static Route createMockTest(std::optional<MockTest> test = std::nullopt);

    // The questions a route carries; unreadable entries are left out.
    static QList<QuizQuestion> questionsOf(const Route &route);
};
