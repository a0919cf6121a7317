/*
 * Adds a "Start Quiz" button and a problem line under the base window details, through
 * cardColumn(). refresh first runs the base refresh for the question count, then decides what to
 * show from the test's status and the loaded questions.
 */
#include "ui/mock/quiz_upcoming.h"

#include "core/async/detached_task.h"
#include "core/mock_test/mock_provider.h"
#include "ui/mock/quiz_text.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/my_text.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QuizUpcoming::QuizUpcoming(const MockTest &test, QWidget *parent)
    : QuizWindowView(test, QString(), parent)
    , m_start(new QPushButton(u"Start Quiz"_s))
    , m_problem(
          MyText::captions(QString(), {.size = 13, .color = AppTheme::error(), .align = Qt::AlignCenter}))
{
    setObjectName(u"QuizUpcoming"_s);
    m_start->setObjectName(u"startQuiz"_s);
    m_start->setProperty("variant", u"filled"_s);
    m_start->setCursor(Qt::PointingHandCursor);
    m_start->setMinimumWidth(0);
    m_problem->setObjectName(u"startProblem"_s);
    m_problem->setWordWrap(true);
    cardColumn()->addSpacing(16);
    cardColumn()->addWidget(m_start);
    cardColumn()->addWidget(m_problem);
    // Starts the quiz as a detached task; this view switches nothing itself, and any change of
    // view comes from the quiz screen's redraw.
    connect(m_start, &QPushButton::clicked, this, [this] {
        if (MockProvider *provider = MockProvider::of())
            DetachedTask::start(provider->startQuiz(this->test()), u"Starting a mock test"_s);
    });
}

void QuizUpcoming::refresh(const MockProvider &provider)
{
    QuizWindowView::refresh(provider);
    // Only the ongoing status shows the button; for an upcoming test both the button and the
    // problem line stay hidden.
    const bool ongoing = provider.status(test().startTime(), test().endTime()) == QuizStatus::ongoing;
    const std::optional<QString> problem = QuizText::startProblem(provider.questions());
    m_start->setVisible(ongoing);
    // For an ongoing test with no questions, the button shows but is disabled, and the line below
    // gives the reason "no questions yet".
    m_start->setEnabled(!problem);
    m_problem->setVisible(ongoing && problem);
    // Cleared when there is no problem, so an old message cannot reappear later.
    m_problem->setText(problem.value_or(QString()));
}
