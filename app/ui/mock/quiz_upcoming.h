#pragma once

// The test's details before it starts. While its window is open the "Start
// Quiz" button starts it, unless the loaded questions cannot be taken (none,
// or one without options): then the button stays disabled and says why.

#include "ui/mock/quiz_window_view.h"

class QPushButton;

class QuizUpcoming : public QuizWindowView
{
    Q_OBJECT
public:
    explicit QuizUpcoming(const MockTest &test, QWidget *parent = nullptr);

    QPushButton *startButton() const { return m_start; }
    QLabel *problem() const { return m_problem; }

    void refresh(const MockProvider &provider) override;

private:
    QPushButton *m_start;
    QLabel *m_problem;
};
