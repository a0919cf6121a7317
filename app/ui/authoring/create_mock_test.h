#pragma once

// An administrator's test form: the test's name, description, negative marks
// and fee, the free flag, the time window, and its questions, composed one by
// one on CreateQuestionScreen. Nothing reaches the service until "Create
// Quiz": then the question pictures go to the media store one at a time,
// every question is saved in order, and the test last; the screen closes with
// true. A save that fails says why and keeps everything that was typed.
//
// Opened with the route parameter "mock_test" (a test's JSON) it edits that
// test: the fields and its questions are filled in, and saving writes the
// same records again and removes the questions taken out of the list.

#include "core/models/mock_test.h"
#include "core/models/quiz_question.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class TextField;

class CreateMockTest : public QWidget
{
    Q_OBJECT
public:
    static QString routeName(); // "create-mock-test"

    explicit CreateMockTest(std::optional<MockTest> editing = std::nullopt, QWidget *parent = nullptr);

    TextField *nameField() const { return m_name; }
    QPlainTextEdit *descriptionField() const { return m_description; }
    TextField *negativeMarksField() const { return m_negativeMarks; }
    TextField *feeField() const { return m_fee; }
    QCheckBox *freeBox() const { return m_free; }
    QPushButton *startButton() const { return m_startButton; }
    QPushButton *endButton() const { return m_endButton; }
    QPushButton *addQuestionsButton() const { return m_addQuestions; }
    QPushButton *createButton() const { return m_create; }
    QString windowProblem() const;
    bool isSaving() const { return m_saving; }

    const QList<QuizQuestion> &pendingQuestions() const { return m_pending; }
    std::optional<QDateTime> startTime() const { return m_start; }
    std::optional<QDateTime> endTime() const { return m_end; }
    void setStartTime(const QDateTime &time);
    void setEndTime(const QDateTime &time);
    // (bytes sent, bytes total) of the last picture transfer.
    QPair<qint64, qint64> transferProgress() const { return m_progress; }

    void appendQuestion(const QuizQuestion &question);
    void removeQuestion(int position);

    // "Create Quiz".
    QCoro::Task<void> onSubmit();

Q_SIGNALS:
    // The questions of an edited test are in the list.
    void questionsLoaded();
    // A save ended without closing the screen.
    void saveFailed(const QString &reason);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillFrom(const MockTest &test);
    QCoro::Task<void> loadQuestions();
    QCoro::Task<void> addQuestions();
    void chooseTime(bool start);
    void showWindow();
    void rebuildQuestions();
    bool validate();

    std::optional<MockTest> m_editing;
    TextField *m_name;
    QPlainTextEdit *m_description;
    QLabel *m_descriptionError;
    TextField *m_negativeMarks;
    TextField *m_fee;
    QCheckBox *m_free;
    QPushButton *m_startButton;
    QPushButton *m_endButton;
    QLabel *m_windowError;
    QVBoxLayout *m_questionsColumn;
    QLabel *m_noQuestions;
    QPushButton *m_addQuestions;
    QPushButton *m_create;
    std::optional<QDateTime> m_start;
    std::optional<QDateTime> m_end;
    QList<QuizQuestion> m_pending;
    QStringList m_savedQuestionIds;
    QPair<qint64, qint64> m_progress{0, 100};
    bool m_saving = false;
    bool m_shown = false;
};
