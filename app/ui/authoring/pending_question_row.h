#pragma once

// One composed question in the test screen's list: its position in a round
// badge, the question, its options and its answer, and a red remove button.

#include "core/models/quiz_question.h"

#include <QWidget>

class QToolButton;

class PendingQuestionRow : public QWidget
{
    Q_OBJECT
public:
    PendingQuestionRow(int position, const QuizQuestion &question, QWidget *parent = nullptr);

    QToolButton *removeButton() const { return m_remove; }

    // "Options: a | b\nAnswer: b"; positions that name no option show nothing.
    static QString summary(const QuizQuestion &question);

Q_SIGNALS:
    void removeRequested();

private:
    QToolButton *m_remove;
};
