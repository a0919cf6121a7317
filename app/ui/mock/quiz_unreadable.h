#pragma once

// A test whose window cannot be read: it can be neither waited for nor taken,
// so the quiz screen says so plainly instead of guessing a state.

#include <QWidget>

class QuizUnreadable : public QWidget
{
    Q_OBJECT
public:
    explicit QuizUnreadable(QWidget *parent = nullptr);
};
