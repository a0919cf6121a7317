/*
 * Builds a fixed-height card for one chapter and decides what its tap and long press do. The
 * constructor copies the semester, department, subject and chapter so that open() and edit() can
 * build routes from them later. StudyAccess::canWatch is checked once to choose whether the row
 * ends in a lock or an arrow. An administrator also gets a bin that hands the chapter to
 * HomeProvider as a detached deletion.
 */
#include "ui/study/chapter_card.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "core/home/home_provider.h"
#include "ui/home/home_routes.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/study/study_access.h"
#include "ui/study/study_card_parts.h"
#include "ui/study/study_routes.h"
#include "ui/theme/my_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

ChapterCard::ChapterCard(const Semester &semester, const Department &department, const Subject &subject,
                         const Chapter &chapter, QWidget *parent)
    : PressableCard(parent)
    , m_semester(semester)
    , m_department(department)
    , m_subject(subject)
    , m_chapter(chapter)
    , m_notes(MyText::captions(notesText(chapter), {.size = 13, .color = QColor(0xD1, 0xD5, 0xDB)}))
    , m_locked(!StudyAccess::canWatch(chapter))
{
    setObjectName(u"chapterCard"_s);
    setAccessibleName(chapter.name());
    setFixedHeight(kHeight);
    auto *name = MyText::title(chapter.name(), {.size = 17, .color = Qt::white, .maxLine = 1});
    name->setObjectName(u"chapterName"_s);
    m_notes->setObjectName(u"chapterNotes"_s);
    QHBoxLayout *row = StudyCardParts::cardRow(this, name, u":/quenlo/study/note.svg"_s, m_notes);
    // The administrator flag is read only here, so the bin appears only if the user is an
    // administrator when the card is built.
    if (AuthController::isAdminUser()) {
        row->addWidget(makeDeleteButton([this] {
                           // When HomeProvider::of gives null, pressing the bin does nothing.
                           // Otherwise the deletion runs detached and the card does not wait for
                           // it.
                           if (HomeProvider *home = HomeProvider::of())
                               DetachedTask::start(home->delete_(m_chapter), u"Deleting a chapter"_s);
                       }),
                       0, Qt::AlignVCenter);
    }
    if (m_locked) {
        QLabel *lock = StudyCardParts::symbol(u":/quenlo/study/lock.svg"_s, 22, u"lock"_s);
        lock->setToolTip(u"Subscribe to the semester to open this chapter"_s);
        row->addWidget(lock, 0, Qt::AlignVCenter);
    } else {
        row->addWidget(makeArrow(), 0, Qt::AlignVCenter);
    }
}

QString ChapterCard::notesText(const Chapter &chapter)
{
    const auto &notes = chapter.notes();
    // Notes with an empty id are not counted. For example, three notes, one of them with an empty
    // id, give "2+ Notes ".
    const auto count =
        std::count_if(notes.begin(), notes.end(), [](const Note &n) { return !n.id().isEmpty(); });
    return QString::number(count) + u"+ Notes "_s;
}

void ChapterCard::open()
{
    WRouterPP::pushIf(this, StudyAccess::canWatch(m_chapter),
                      StudyRoutes::chapterDetails(m_semester, m_department, m_subject, m_chapter));
}

void ChapterCard::edit()
{
    // The form gets all four records as JSON, including "chapter", so it opens on this record.
    // ChaptersPage's add form sends the same keys without "chapter".
    WRouterPP::pushIf(this, AuthController::isAdminUser(),
                      HomeRoutes::contentFormWith(DataType::Chapter,
                                                  Json{{"semester", m_semester.toJson()},
                                                       {"subject", m_subject.toJson()},
                                                       {"chapter", m_chapter.toJson()},
                                                       {"department", m_department.toJson()}}));
}
