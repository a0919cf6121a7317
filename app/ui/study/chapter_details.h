#pragma once

// The page of one chapter: its recorded class (or the lock box), its name and
// description, and the paged list of its notes, fifty a page, that scrolls
// with them.

#include "core/models/chapter.h"
#include "core/models/department.h"
#include "core/models/semester.h"
#include "core/models/subject.h"

#include <QWidget>

class PagedList;
class TopBar;

class ChapterDetails : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 50;

    ChapterDetails(const Semester &semester, const Department &department, const Subject &subject,
                   const Chapter &chapter, QWidget *parent = nullptr);

    const Chapter &chapter() const { return m_chapter; }
    TopBar *topBar() const { return m_topBar; }
    PagedList *notes() const { return m_notes; }
    // The VideoView or the lock box.
    QWidget *recordedClass() const { return m_recorded; }

private:
    Chapter m_chapter;
    TopBar *m_topBar;
    QWidget *m_recorded;
    PagedList *m_notes;
};
