#pragma once

// One mock test. The title bar carries the test's name and, at its right end,
// the countdown; the body is whichever view the test's state calls for:
// details before the start, the questions while started, the summary once
// submitted, the notice once closed, and a spinner while the state holder
// works. Everything shown comes from MockProvider, which this screen asks to
// load the test when it is first shown; the countdown belongs to the holder
// and keeps running when the screen is closed.

#include "core/models/mock_test.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class PagedListSpinner;
class QuizExpired;
class QuizQuestions;
class QuizSubmitted;
class QuizUnreadable;
class QuizUpcoming;
class TopBar;

class QuizScreen : public QWidget
{
    Q_OBJECT
public:
    explicit QuizScreen(const MockTest &test, QWidget *parent = nullptr);

    const MockTest &test() const { return m_test; }
    TopBar *topBar() const { return m_topBar; }
    QToolButton *countdown() const { return m_countdown; }
    // Shown to administrators only.
    QPushButton *resultsButton() const { return m_results; }
    // The view on show.
    QWidget *currentView() const;
    QuizUpcoming *upcoming() const { return m_upcoming; }
    QuizQuestions *questions() const { return m_questions; }
    QuizSubmitted *submitted() const { return m_submitted; }
    QuizExpired *expired() const { return m_expired; }
    QuizUnreadable *unreadable() const { return m_unreadable; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();
    void placeResultsButton();

    MockTest m_test;
    TopBar *m_topBar;
    QToolButton *m_countdown;
    QStackedWidget *m_body;
    PagedListSpinner *m_spinner;
    QuizUpcoming *m_upcoming;
    QuizQuestions *m_questions;
    QuizSubmitted *m_submitted;
    QuizExpired *m_expired;
    QuizUnreadable *m_unreadable;
    QPushButton *m_results;
    bool m_started = false;
};
