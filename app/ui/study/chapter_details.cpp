/*
 * Builds the page for one chapter and registers it with ScreenFactory, so a route carrying
 * semester, department, subject and chapter records opens it. The recorded-class block, the name,
 * the optional description and a "Notes" heading form a header that is handed to the PagedList, so
 * it scrolls together with the notes. Notes load page by page, filtered by this chapter's id, and
 * each one becomes a fixed-height NoteCard.
 */
#include "ui/study/chapter_details.h"

#include "ui/home/route_records.h"
#include "ui/navigation/screen_factory.h"
#include "ui/study/note_card.h"
#include "ui/study/recorded_class_block.h"
#include "ui/study/study_routes.h"
#include "ui/theme/my_text.h"
#include "ui/theme/top_bar.h"
#include "ui/widgets/no_data_widget.h"
#include "ui/widgets/paged_list.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Registration runs when this namespace-scope constant is initialised; the bool only gives the
// call a place to run.
const bool registered = ScreenFactory::registerRoute(
    StudyRoutes::chapterDetailsName(),
    [](const Route &route) {
        return new ChapterDetails(
            routeRecord<Semester>(route, "semester"), routeRecord<Department>(route, "department"),
            routeRecord<Subject>(route, "subject"), routeRecord<Chapter>(route, "chapter"));
    },
    u"Chapter"_s);
} // namespace

ChapterDetails::ChapterDetails(const Semester &semester, const Department &department, const Subject &subject,
                               const Chapter &chapter, QWidget *parent)
    : QWidget(parent)
    , m_chapter(chapter)
    , m_topBar(new TopBar(subject.name()))
    , m_recorded(RecordedClassBlock::make(semester, department, subject, chapter))
{
    setObjectName(u"ChapterDetails"_s);
    setProperty("role", u"page"_s);
    setAttribute(Qt::WA_StyledBackground);

    auto *header = new QWidget;
    header->setObjectName(u"chapterHeader"_s);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_recorded);
    column->addSpacing(12);
    QLabel *name =
        MyText::title(chapter.name(), {.size = 28, .width = QFont::Light, .color = QColor(0x11, 0x18, 0x27)});
    name->setObjectName(u"chapterName"_s);
    name->setWordWrap(true);
    column->addWidget(name);
    QLabel *description =
        MyText::captions(chapter.description(), {.size = 13, .color = QColor(0x6B, 0x72, 0x80)});
    description->setObjectName(u"chapterDescription"_s);
    description->setWordWrap(true);
    // An empty description hides its label, so it takes no height between the name and the
    // heading.
    description->setVisible(!chapter.description().isEmpty());
    column->addWidget(description);
    column->addSpacing(12);
    column->addWidget(MyText::title(u"Notes"_s, {.size = 20, .color = QColor(0x11, 0x18, 0x27)}));

    // The id is copied into a std::string, so the page loader owns its own copy and refers to
    // neither this widget nor the chapter.
    const std::string chapterId = chapter.id().toStdString();
    auto *model = new PagedRecords<Note>(
        [chapterId](qint64 page) {
            // Each request asks for kPageSize (50) notes of the requested page, filtered by
            // chapter_id.
            return Note{}.list(page, kPageSize, Json{{"chapter_id", chapterId}});
        },
        PagedListModel::EmptyPage::EndsList);
    m_notes = PagedList::of<Note>(
        model,
        [semester, department, subject, chapter](const Note &note) {
            return new NoteCard(semester, department, subject, chapter, note);
        },
        new NoDataWidget(NoDataWidget::Kind::Notes));
    m_notes->setRowHeight(NoteCard::kHeight);
    // The header goes into the list instead of the page layout, so it scrolls away with the notes.
    m_notes->setHeader(header);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(m_topBar);
    page->addWidget(m_notes, 1);
}
