#pragma once

// The review of one attempt, question by question: "n ) " and the question,
// its picture, then each option "m ) " in green when it is correct and red
// when it is not, in bold where the attempt chose it.

#include "core/models/my_mock_test.h"
#include "core/models/quiz_question.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QLabel;
class TopBar;

class ViewSubmittion : public QWidget
{
    Q_OBJECT
public:
    ViewSubmittion(const QList<QuizQuestion> &questions, const MyMockTest &attempt,
                   QWidget *parent = nullptr);

    TopBar *topBar() const { return m_topBar; }
    // The option labels, question by question.
    const QList<QList<QLabel *>> &optionLabels() const { return m_options; }

    static QColor correctColour(); // green
    static QColor wrongColour(); // red

private:
    TopBar *m_topBar;
    QList<QList<QLabel *>> m_options;
};
