#pragma once

// A chapter of a subject: its name and, below, how many notes it has
// ("3+ Notes "), with an arrow when the student may open it and a lock when
// not. A tap opens the chapter's page; administrators delete it with the bin
// and edit it with a long press.

#include "core/models/chapter.h"
#include "core/models/department.h"
#include "core/models/semester.h"
#include "core/models/subject.h"
#include "ui/home/pressable_card.h"

class QLabel;

class ChapterCard : public PressableCard
{
    Q_OBJECT
public:
    static constexpr int kHeight = 84;

    ChapterCard(const Semester &semester, const Department &department, const Subject &subject,
                const Chapter &chapter, QWidget *parent = nullptr);

    const Chapter &chapter() const { return m_chapter; }
    QLabel *notesLabel() const { return m_notes; }
    bool locked() const { return m_locked; }

    // Joined notes with an id: "3+ Notes ", "0+ Notes ".
    static QString notesText(const Chapter &chapter);

    void open() override;
    void edit() override;

private:
    Semester m_semester;
    Department m_department;
    Subject m_subject;
    Chapter m_chapter;
    QLabel *m_notes;
    bool m_locked;
};
