/*
 * Shows one mock test as a top bar with a countdown over a stack of pages, and picks the page from
 * MockProvider's state each time the provider emits changed. The constructor builds every page up
 * front and puts the spinner page first, at index 0, so redraw can fall back to it. The first
 * showEvent sets m_started and asks the provider to init the test; until then redraw shows only
 * the spinner. A floating results button for administrators is placed again on show, on resize and
 * on each redraw, and is lifted while the question page is current.
 */
#include "ui/mock/quiz_screen.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "core/mock_test/mock_provider.h"
#include "ui/home/route_records.h"
#include "ui/mock/mock_routes.h"
#include "ui/mock/quiz_expired.h"
#include "ui/mock/quiz_questions.h"
#include "ui/mock/quiz_submitted.h"
#include "ui/mock/quiz_text.h"
#include "ui/mock/quiz_unreadable.h"
#include "ui/mock/quiz_upcoming.h"
#include "ui/navigation/screen_factory.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/top_bar.h"
#include "ui/widgets/paged_list_spinner.h"

#include <QApplication>
#include <QIcon>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Runs during static initialisation, so the quiz route can be built from the route's "mock_test"
// record before any navigation happens.
const bool registered = ScreenFactory::registerRoute(
    MockRoutes::quizName(),
    [](const Route &route) { return new QuizScreen(routeRecord<MockTest>(route, "mock_test")); },
    u"Mock Test"_s);

constexpr int kFabSize = 56;
constexpr int kFabMargin = 20;
constexpr int kBodyMargin = 24;
// How far the results button is lifted while the question view is current, so that it clears that
// view's bottom controls.
constexpr int kQuestionControlsHeight = 150;

// Equal stretches above and below keep the spinner vertically centred; the wrapping page, not the
// spinner itself, is what goes into the stack.
QWidget *centredSpinner(PagedListSpinner *spinner)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    column->addWidget(spinner, 0, Qt::AlignCenter);
    column->addStretch(1);
    return page;
}

} // namespace

QuizScreen::QuizScreen(const MockTest &test, QWidget *parent)
    : QWidget(parent)
    , m_test(test)
    , m_topBar(new TopBar(test.name()))
    , m_countdown(m_topBar->addAction(QIcon(), u"Time left"_s))
    , m_body(new QStackedWidget)
    , m_spinner(new PagedListSpinner)
    , m_upcoming(new QuizUpcoming(test))
    , m_questions(new QuizQuestions(test))
    , m_submitted(new QuizSubmitted(test))
    , m_expired(new QuizExpired(test))
    , m_unreadable(new QuizUnreadable)
    , m_results(new QPushButton(this))
{
    setObjectName(u"QuizScreen"_s);
    setProperty("role", u"page"_s);
    setAttribute(Qt::WA_StyledBackground);
    // The screen can hold focus itself, which matters because bindKeys below scopes the quiz keys
    // to this screen.
    setFocusPolicy(Qt::StrongFocus);

    // The countdown is read, not pressed.
    m_countdown->setObjectName(u"countdown"_s);
    // A placeholder only; redraw writes provider->time() once the test has started.
    m_countdown->setText(u"00:00"_s);
    m_countdown->setFocusPolicy(Qt::NoFocus);
    m_countdown->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_countdown->setCursor(Qt::ArrowCursor);
    m_countdown->setStyleSheet(
        u"QToolButton { color: white; background: rgba(255,255,255,0.12); border: none;"
        u" border-radius: 14px; padding: 4px 12px; font-size: 16px; font-weight: 700; }"_s);

    // The spinner page must be added first, because redraw selects it with setCurrentIndex(0); the
    // other views are selected by pointer, so their order is free.
    m_body->addWidget(centredSpinner(m_spinner));
    for (QWidget *view : {static_cast<QWidget *>(m_upcoming), static_cast<QWidget *>(m_questions),
                          static_cast<QWidget *>(m_submitted), static_cast<QWidget *>(m_expired),
                          static_cast<QWidget *>(m_unreadable)})
        m_body->addWidget(view);

    // m_results is not added to this layout: it was created with this as its parent and is placed
    // by hand in placeResultsButton, so it floats over the body.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_topBar);
    auto *bodyFrame = new QVBoxLayout;
    bodyFrame->setContentsMargins(kBodyMargin, kBodyMargin, kBodyMargin, kBodyMargin);
    bodyFrame->addWidget(m_body);
    column->addLayout(bodyFrame, 1);

    m_results->setObjectName(u"resultsButton"_s);
    m_results->setProperty("variant", u"fab"_s);
    m_results->setIcon(QIcon(u":/quenlo/mock/people.svg"_s));
    m_results->setIconSize({26, 26});
    m_results->setToolTip(u"View All Results"_s);
    m_results->setCursor(Qt::PointingHandCursor);
    // Stays hidden until redraw, which shows it only when AuthController reports an admin user.
    m_results->setVisible(false);
    // The provider is looked up at click time; without one the click does nothing, and otherwise
    // the route gets the test and the currently loaded questions.
    connect(m_results, &QPushButton::clicked, this, [this] {
        if (const MockProvider *provider = MockProvider::of())
            WRouterPP::push(this, MockRoutes::viewAllResults(m_test, provider->questions()));
    });

    // Passes this screen as the scope, so the quiz keys work wherever focus sits inside it.
    m_questions->bindKeys(this);
    // The change signal is connected only if a provider exists now; without one, redraw runs only
    // here and the spinner stays.
    if (MockProvider *provider = MockProvider::of())
        connect(provider, &MockProvider::changed, this, &QuizScreen::redraw);
    // m_started is still false at this point, so this first pass only sets the results button and
    // shows the spinner.
    redraw();
}

QWidget *QuizScreen::currentView() const
{
    return m_body->currentWidget();
}

void QuizScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The guard makes init run once per screen instance, not again each time the screen is shown
    // after a pushed route returns; showEvent does not call redraw, so the body stays on the
    // spinner until the provider next emits changed.
    if (!m_started) {
        m_started = true;
        if (MockProvider *provider = MockProvider::of())
            DetachedTask::start(provider->init(m_test), u"Opening a mock test"_s);
        setFocus(Qt::OtherFocusReason);
    }
    placeResultsButton();
}

void QuizScreen::redraw()
{
    const MockProvider *provider = MockProvider::of();
    // Visibility is checked again on every redraw, not only once at construction.
    m_results->setVisible(AuthController::isAdminUser());
    placeResultsButton();
    // Until init has run the holder may still show the previous test.
    if (!provider || !m_started) {
        m_body->setCurrentIndex(0);
        return;
    }
    // The countdown text is refreshed even while the provider is loading.
    m_countdown->setText(provider->time());
    if (provider->loading()) {
        m_body->setCurrentIndex(0);
        return;
    }
    const QuizStatus status = provider->status(m_test.startTime(), m_test.endTime());
    QWidget *view = nullptr;
    // An unparsable window blocks only the states before starting; a started or submitted test is
    // still shown. For example, upcoming with an unreadable end time shows m_unreadable.
    if (status != QuizStatus::started && status != QuizStatus::submitted
        && !QuizText::windowReadable(m_test)) {
        view = m_unreadable;
    } else {
        switch (status) {
        // Upcoming and ongoing share one view, which itself shows "Start Quiz" only when the test
        // is ongoing.
        case QuizStatus::upcoming:
        case QuizStatus::ongoing:
            m_upcoming->refresh(*provider);
            view = m_upcoming;
            break;
        case QuizStatus::started:
            m_questions->refresh(*provider);
            view = m_questions;
            break;
        case QuizStatus::submitted:
            m_submitted->refresh(*provider);
            view = m_submitted;
            break;
        case QuizStatus::expired:
            m_expired->refresh(*provider);
            view = m_expired;
            break;
        }
    }
    m_body->setCurrentWidget(view);
    // Placed again after switching, because the lift depends on which view is now current.
    placeResultsButton();
    // The quiz's keys arrive here from whatever inside the screen has focus.
    if (isVisible() && !isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

void QuizScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeResultsButton();
}

void QuizScreen::placeResultsButton()
{
    // Above the question view's buttons, so that it never covers "Submit".
    const int lift = m_body->currentWidget() == m_questions ? kQuestionControlsHeight : 0;
    m_results->setFixedSize(kFabSize, kFabSize);
    // With an 800 by 600 screen, x = 800 - 56 - 20 = 724, and y = 600 - 56 - 20 - 150 = 374 on the
    // question view, or 524 on any other view.
    m_results->move(width() - kFabSize - kFabMargin, height() - kFabSize - kFabMargin - lift);
    // The body widgets were parented to this screen after the button was, so without raise they
    // would stack above it.
    m_results->raise();
}
