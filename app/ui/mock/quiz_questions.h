#pragma once

// The question view of a started test: "Q<n>. " and the question, its
// picture, one row per option (circular marks when exactly one option is
// correct, check boxes otherwise), "Previous" and "Next" side by side, and
// the red "Submit" below. Submitting asks first: it cannot be undone.
//
// The whole view works from the keyboard: 1 to 9 pick options, ← and → move
// between questions, Ctrl+Enter submits (after the same question).

#include "core/models/mock_test.h"

#include <QList>
#include <QWidget>

class MockProvider;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QuizOptionRow;

class QuizQuestions : public QWidget
{
    Q_OBJECT
public:
    explicit QuizQuestions(const MockTest &test, QWidget *parent = nullptr);

    QLabel *questionLabel() const { return m_question; }
    QLabel *progressLabel() const { return m_progress; }
    QLabel *image() const { return m_image; }
    const QList<QuizOptionRow *> &optionRows() const { return m_rows; }
    QPushButton *previousButton() const { return m_previous; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *submitButton() const { return m_submit; }

    void refresh(const MockProvider &provider);
    // Gives the quiz's keys to everything inside scope (the quiz screen, so
    // that they work wherever its focus is); they act while this view shows.
    void bindKeys(QWidget *scope);
    // Chooses or ticks the option at position, as a click on its row does.
    void pick(int position);
    // Asks whether to submit, and submits on yes.
    void requestSubmit();

private:
    void showQuestion(const MockProvider &provider);
    void syncChoices(const MockProvider &provider);
    void loadImage(const QString &url);

    MockTest m_test;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_progress;
    QLabel *m_question;
    QLabel *m_image;
    QWidget *m_optionsBox;
    QVBoxLayout *m_options;
    QList<QuizOptionRow *> m_rows;
    QPushButton *m_previous;
    QPushButton *m_next;
    QPushButton *m_submit;
    QString m_imageUrl;
    // What the option rows were built for: the position and the question's identity.
    int m_shownIndex = -1;
    QString m_shownKey;
    bool m_multiChoice = false;
};
