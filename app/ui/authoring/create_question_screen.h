#pragma once

// Composes one question of a test: its text, an optional picture, its
// options and the correct one (or, with "Is Multi Choice", several). "Save
// Question" closes the screen with the question as its result (a QuizQuestion
// in the QVariant); going back closes it with none. A question is handed back
// only when the quiz can show and score it: a text, at least one option, no
// empty option, and a correct option among the ones listed.

#include "core/models/quiz_question.h"
#include "core/result.h"

#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QuestionPictureBox;

class CreateQuestionScreen : public QWidget
{
    Q_OBJECT
public:
    static QString routeName(); // "create-question"

    explicit CreateQuestionScreen(QWidget *parent = nullptr);

    QPlainTextEdit *questionField() const { return m_question; }
    QuestionPictureBox *pictureBox() const { return m_picture; }
    QCheckBox *multiChoiceBox() const { return m_multi; }
    QPushButton *addOptionButton() const { return m_addOption; }
    QPushButton *saveButton() const { return m_save; }
    QString problem() const;

    // The rows as they stand, in order.
    QList<QWidget *> optionRows() const { return m_rows; }
    QStringList optionTexts() const { return m_options; }
    QList<int> correctPositions() const { return m_correct; }

    void addOption();
    void removeOption(int position);
    // The user's mark on option position: the one answer, or a tick.
    void markOption(int position, bool marked);

    // The question as it would be saved, or the reason it cannot be.
    Result<QuizQuestion> composed() const;

private:
    void rebuildRows();
    void showMarks();
    void save();
    void showProblem(const QString &message);

    QString m_id;
    QPlainTextEdit *m_question;
    QLabel *m_questionError;
    QuestionPictureBox *m_picture;
    QCheckBox *m_multi;
    QPushButton *m_addOption;
    QVBoxLayout *m_rowsColumn;
    QLabel *m_problem;
    QPushButton *m_save;
    QList<QWidget *> m_rows;
    QString m_pictureValue;
    QStringList m_options;
    QList<int> m_correct{0};
};

Q_DECLARE_METATYPE(QuizQuestion)
