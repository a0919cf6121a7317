#pragma once

// One attempt in the list of all results: its number in a round badge, the
// user's name and phone (read from the user record; empty while it loads or
// when it cannot be read) and "Score : <result>/<questions>". A click or
// Enter opens the review of the attempt.

#include "core/models/my_mock_test.h"
#include "core/models/quiz_question.h"

#include <QCoroTask>
#include <QFrame>
#include <QList>

class QLabel;

class ResultRow : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kHeight = 84;

    ResultRow(int number, const MyMockTest &attempt, const QList<QuizQuestion> &questions,
              QWidget *parent = nullptr);

    const MyMockTest &attempt() const { return m_attempt; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *detailLabel() const { return m_detail; }

    // "+919876500011\nScore : 3/5"
    static QString detailText(const QString &phone, const MyMockTest &attempt, qsizetype questionCount);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void open();
    QCoro::Task<void> loadUser();

    MyMockTest m_attempt;
    QList<QuizQuestion> m_questions;
    QLabel *m_name;
    QLabel *m_detail;
};
