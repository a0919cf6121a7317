#pragma once

// The page of one subject: its first recorded class at the top (or a lock
// for a student without access), the subject's titles and three tabs, the
// recorded classes (one card a chapter), the notes and the MCQ practice
// papers. Every drawing asks for the three lists afresh, one after the
// other, and shows their answers only while it is still the latest drawing.
// A drawing starts when the page opens, a tab is chosen, an administrator has
// saved a record from here, and whenever the catalogue state changes; never
// because answers came in, so drawings cannot chase each other.

#include "core/config/data_type.h"
#include "core/config/routes.h"
#include "core/models/chapter.h"
#include "core/models/department.h"
#include "core/models/note.h"
#include "core/models/semester.h"
#include "core/models/subject.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

class NoDataWidget;
class PagedListSpinner;
class PressableCard;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TopBar;

class ChaptersPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 100;
    static constexpr int kColumnWidth = 960;

    ChaptersPage(const Semester &semester, const Department &department, const Subject &subject,
                 QWidget *parent = nullptr);

    TopBar *topBar() const { return m_topBar; }
    // Shown to administrators only.
    QPushButton *addButton() const { return m_add; }
    QPushButton *tabButton(DataType kind) const;
    DataType selectedTab() const { return m_tab; }
    // Selects the tab and draws the page again.
    void selectTab(DataType kind);

    // Whether the latest drawing's requests are still out.
    bool loading() const { return m_loading; }
    // The first chapter's player or lock box; null while there are no chapters.
    QWidget *recordedClass() const { return m_recorded; }
    // The selected tab's cards, in order, and its placeholder (null when there are cards).
    QList<PressableCard *> cards() const;
    NoDataWidget *placeholder() const { return m_placeholder; }

public Q_SLOTS:
    // Asks for the three lists again.
    void redraw();

Q_SIGNALS:
    // The latest drawing's answers are on the page.
    void drawn();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Lists
    {
        QList<Chapter> chapters;
        QList<Note> notes;
        QList<Note> mcqs;
    };

    QCoro::Task<void> fetch(quint64 generation);
    void showLists(Lists lists);
    void showRecordedClass();
    void showCards();
    void openForm();
    QCoro::Task<void> runForm(Route form);
    void placeAddButton();

    Semester m_semester;
    Department m_department;
    Subject m_subject;
    DataType m_tab = DataType::Chapter;
    Lists m_lists;
    quint64 m_generation = 0;
    bool m_loading = false;

    TopBar *m_topBar;
    QScrollArea *m_scroll;
    QVBoxLayout *m_recordedSlot;
    QWidget *m_recorded = nullptr;
    QString m_recordedKey;
    QList<QPushButton *> m_tabs;
    PagedListSpinner *m_spinner;
    QWidget *m_cardsBox;
    QVBoxLayout *m_cardsColumn;
    NoDataWidget *m_placeholder = nullptr;
    QPushButton *m_add;
};
