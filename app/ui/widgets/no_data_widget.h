#pragma once

// The placeholder of an empty list: an inbox symbol, a bold title and a
// lighter message, centred. The lists of the application use the fixed
// title and message pairs below.

#include <QString>
#include <QWidget>

class QLabel;

class NoDataWidget : public QWidget
{
    Q_OBJECT
public:
    enum class Kind {
        Departments, // departments of a course; subscriptions list
        MySemesters, // the user's subscribed semesters
        Semesters, // semesters of a department
        Subjects, // subjects of a semester
        RecordedClasses, // recorded classes of a subject
        Notes, // notes of a subject or a chapter
        Mcqs, // MCQ notes of a subject
        MockTests, // mock tests; results of a test
        Transactions, // transactions
    };

    NoDataWidget(const QString &title, const QString &message, QWidget *parent = nullptr);
    explicit NoDataWidget(Kind kind, QWidget *parent = nullptr);

    static QString titleFor(Kind kind);
    static QString messageFor(Kind kind);

    QString title() const;
    QString message() const;

private:
    QLabel *m_title;
    QLabel *m_message;
};
