#pragma once

// The submitted test: a green check mark, the score over the number of
// questions and "View Results", which opens the review of the attempt.

#include "core/models/mock_test.h"

#include <QWidget>

class MockProvider;
class QLabel;
class QPushButton;

class QuizSubmitted : public QWidget
{
    Q_OBJECT
public:
    explicit QuizSubmitted(const MockTest &test, QWidget *parent = nullptr);

    QLabel *scoreLabel() const { return m_score; }
    QPushButton *viewResultsButton() const { return m_viewResults; }

    void refresh(const MockProvider &provider);

    // The score to show: the stored result of the attempt, which survives a
    // restart (the chosen answers do not), else the score of the chosen answers.
    static QString scoreText(const MockProvider &provider);

private:
    MockTest m_test;
    QLabel *m_score;
    QPushButton *m_viewResults;
};
