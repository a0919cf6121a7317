#pragma once

// A subject card: its name and, below, how many chapters and notes it has
// (" 5+ Chapters " beside a book, " 3+ Notes " beside a dot), with an arrow.
// A tap opens its chapters; administrators delete it with the bin and edit
// it with a long press.

#include "core/models/department.h"
#include "core/models/semester.h"
#include "core/models/subject.h"
#include "ui/home/pressable_card.h"

class QLabel;

class SubjectCard : public PressableCard
{
    Q_OBJECT
public:
    static constexpr int kHeight = 88;

    SubjectCard(const Semester &semester, const Department &department, const Subject &subject,
                QWidget *parent = nullptr);

    const Subject &subject() const { return m_subject; }
    // The texts of the count line; null when the subject has none of that kind.
    QLabel *chaptersLabel() const { return m_chapters; }
    QLabel *notesLabel() const { return m_notes; }

    // Joined records with an id: " 5+ Chapters ", " 3+ Notes ", or "" when there are none.
    static QString chaptersText(const Subject &subject);
    static QString notesText(const Subject &subject);

    void open() override;
    void edit() override;

private:
    Semester m_semester;
    Department m_department;
    Subject m_subject;
    QLabel *m_chapters = nullptr;
    QLabel *m_notes = nullptr;
};
