/*
 * Builds one card of a notes list from the catalogue records it is given. It keeps those records
 * by value, so a later tap, edit or share works from the same records. The row comes from
 * StudyCardParts, with the lock or download symbol chosen once at construction from
 * StudyAccess::canRead. A tap goes through open(), which checks access again and pushes the
 * document viewer with viewerRequest(). An administrator's edit pushes the content form with the
 * records as JSON, and the share button hands the note's link to the platform's share service.
 */
#include "ui/study/note_card.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "core/home/home_provider.h"
#include "platform/platform_registry.h"
#include "platform/share_service.h"
#include "ui/home/home_routes.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/study/study_access.h"
#include "ui/study/study_card_parts.h"
#include "ui/study/study_routes.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/toast.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

NoteCard::NoteCard(const Semester &semester, const Department &department, const Subject &subject,
                   std::optional<Chapter> chapter, const Note &note, QWidget *parent)
    : PressableCard(parent)
    , m_semester(semester)
    , m_department(department)
    , m_subject(subject)
    , m_chapter(std::move(chapter))
    , m_note(note)
    , m_locked(!StudyAccess::canRead(note))
{
    setObjectName(u"noteCard"_s);
    setAccessibleName(note.description());
    setFixedHeight(kHeight);
    auto *title = MyText::title(note.description(), {.size = 16, .color = Qt::white, .maxLine = 1});
    title->setObjectName(u"noteDescription"_s);
    auto *pages = MyText::captions(u"PDF Pages"_s, {.size = 13, .color = QColor(0xD1, 0xD5, 0xDB)});
    QHBoxLayout *row = StudyCardParts::cardRow(this, title, u":/quenlo/study/pdf.svg"_s, pages);
    if (AuthController::isAdminUser()) {
        // The bin is added only when the user is an administrator at construction time. Its
        // handler looks up the HomeProvider when clicked and does nothing when none is registered.
        // The deletion runs as a detached task, so the card does not wait for it.
        row->addWidget(makeDeleteButton([this] {
                           if (HomeProvider *home = HomeProvider::of())
                               DetachedTask::start(home->delete_(m_note), u"Deleting a note"_s);
                       }),
                       0, Qt::AlignVCenter);
    }
    // Chosen once from m_locked. If access changes while the card is shown, the symbol and its
    // tooltip keep the old state until the card is rebuilt.
    QLabel *status = m_locked ? StudyCardParts::symbol(u":/quenlo/study/lock.svg"_s, 22, u"lock"_s)
                              : StudyCardParts::symbol(u":/quenlo/study/download.svg"_s, 22, u"readable"_s);
    status->setToolTip(m_locked ? u"Subscribe to the semester to read this note"_s
                                : u"Open to read or keep offline"_s);
    row->addWidget(status, 0, Qt::AlignVCenter);
    // m_share stays null when the note may not be shared, which is what shareButton() then
    // reports.
    if (note.share()) {
        m_share =
            StudyCardParts::roundButton(u":/quenlo/study/share.svg"_s, u"Share link"_s, u"shareButton"_s);
        connect(m_share, &QToolButton::clicked, this, &NoteCard::share);
        row->addWidget(m_share, 0, Qt::AlignVCenter);
    }
}

DownloadRequest NoteCard::viewerRequest() const
{
    // A note of a subject rather than of a chapter gets an empty chapter label; the course label
    // is always empty here.
    return DownloadRequest{m_chapter ? m_chapter->name() : QString(),
                           QString(),
                           m_department.name(),
                           m_note.description(),
                           m_semester.name(),
                           m_subject.name(),
                           m_note.pdfLink()};
}

void NoteCard::open()
{
    // Access is asked again at tap time rather than read from m_locked, so a subscription gained
    // after the card was built opens the note.
    WRouterPP::pushIf(this, StudyAccess::canRead(m_note),
                      StudyRoutes::viewNote(viewerRequest(), m_note.share()));
}

void NoteCard::edit()
{
    Json records{{"semester", m_semester.toJson()},
                 {"subject", m_subject.toJson()},
                 {"note", m_note.toJson()},
                 {"department", m_department.toJson()}};
    // For a subject-level note the chapter key is left out entirely rather than written as null.
    if (m_chapter)
        records["chapter"] = m_chapter->toJson();
    WRouterPP::pushIf(this, AuthController::isAdminUser(),
                      HomeRoutes::contentFormWith(m_note.isMcq() ? DataType::MCQ : DataType::Note, records));
}

void NoteCard::share()
{
    // The link alone: whoever receives it signs in to read it.
    ShareService *service = PlatformRegistry::shareService();
    // Without a share service the student is told so with a toast, and nothing else happens.
    if (!service) {
        Toast::show(this, u"Sharing is not available on this computer."_s);
        return;
    }
    DetachedTask::start(service->shareText(m_note.pdfLink()), u"Sharing a note's link"_s);
}
