/*
 * Builds the page of one subject and keeps it in step with the catalogue. redraw() increments a
 * generation counter and starts fetch(). fetch() asks for the chapters, the notes and the MCQ
 * notes one after another, and drops its answers once a newer drawing has begun or the page is
 * gone. showLists() then rebuilds the recorded-class block only when its key changes, and always
 * rebuilds the selected tab's cards. Tab clicks, HomeProvider::changed and a saved form all go
 * through redraw(), and the floating add button is repositioned on every drawing and resize.
 */
#include "ui/study/chapters_page.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "core/home/home_provider.h"
#include "core/log.h"
#include "ui/home/home_routes.h"
#include "ui/home/route_records.h"
#include "ui/navigation/screen_factory.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/study/chapter_card.h"
#include "ui/study/note_card.h"
#include "ui/study/recorded_class_block.h"
#include "ui/study/study_access.h"
#include "ui/theme/my_text.h"
#include "ui/theme/top_bar.h"
#include "ui/widgets/no_data_widget.h"
#include "ui/widgets/paged_list_spinner.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Registered under the chapters route name; the route must carry semester, department and subject
// records.
const bool registered = ScreenFactory::registerRoute(
    HomeRoutes::chaptersName(),
    [](const Route &route) {
        return new ChaptersPage(routeRecord<Semester>(route, "semester"),
                                routeRecord<Department>(route, "department"),
                                routeRecord<Subject>(route, "subject"));
    },
    u"Chapters"_s);

constexpr int kFabSize = 56;
constexpr int kFabMargin = 20;
// Index i of m_tabs belongs to kTabs[i]. The constructor's loop and tabButton both assume these
// three kinds in this order.
constexpr DataType kTabs[] = {DataType::Chapter, DataType::Note, DataType::MCQ};

// The first page of a list, up to 100 records; a failed request reads as an empty list.
template<typename Record>
QCoro::Task<QList<Record>> firstPage(Json filter, QList<Joint> joins, QString sortBy)
{
    // Any std::exception from starting or awaiting the request is caught, so fetch() never fails
    // and the tab shows its placeholder instead.
    try {
        QCoro::Task<PaginateRespModel<Record>> pending =
            Record{}.list(1, ChaptersPage::kPageSize, std::move(filter), std::move(joins), Json::object(),
                          std::move(sortBy));
        PaginateRespModel<Record> page = co_await pending;
        co_return std::move(page.data);
    } catch (const std::exception &error) {
        Log::warning(u"A list of the chapters page failed: "_s + QString::fromUtf8(error.what()));
        co_return QList<Record>{};
    }
}

void clearLayout(QLayout *layout)
{
    // Later, not now: the answer that rebuilds the page may arrive while a card handles an event.
    while (QLayoutItem *item = layout->takeAt(0)) {
        // Each widget is hidden and unparented at once, so it leaves the page and findChildren
        // immediately while its destruction waits for deleteLater.
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // The item is deleted whether or not it held a widget, so spacings added with addSpacing
        // go too.
        delete item;
    }
}

// The corners argument fills %1 with the radius rules for the segment's outer edges. The middle
// segment gets an empty string and stays square.
QPushButton *makeTab(const QString &text, const QString &name, const QString &corners)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    button->setCheckable(true);
    // Flat segments of one control: no raised shadow of their own.
    button->setProperty("variant", u"tab"_s);
    button->setMinimumWidth(0);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setStyleSheet(
        u"QPushButton { background: #E5E7EB; color: #111827; border: none; %1 min-height: 52px;"
        u" max-height: 52px; min-width: 0px; font-size: 14px; font-weight: 600; padding: 0 8px; }"
        u"QPushButton:hover { background: #D1D5DB; }"
        u"QPushButton:checked { background: #111827; color: white; }"
        u"QPushButton:focus { border: 2px solid #0499D4; }"_s.arg(corners));
    return button;
}

} // namespace

ChaptersPage::ChaptersPage(const Semester &semester, const Department &department, const Subject &subject,
                           QWidget *parent)
    : QWidget(parent)
    , m_semester(semester)
    , m_department(department)
    , m_subject(subject)
    , m_topBar(new TopBar(subject.name()))
    , m_scroll(new QScrollArea)
    , m_recordedSlot(new QVBoxLayout)
    , m_spinner(new PagedListSpinner)
    , m_cardsBox(new QWidget)
    , m_cardsColumn(new QVBoxLayout(m_cardsBox))
    , m_add(new QPushButton(this))
{
    setObjectName(u"ChaptersPage"_s);
    setProperty("role", u"page"_s);
    setAttribute(Qt::WA_StyledBackground);

    // A column of reading width, centred on wide windows.
    auto *content = new QWidget;
    content->setMaximumWidth(kColumnWidth);
    auto *column = new QVBoxLayout(content);
    // The bottom margin adds kFabSize, so the last card can scroll clear of the floating add
    // button.
    column->setContentsMargins(16, 16, 16, 24 + kFabSize);
    column->setSpacing(0);
    m_recordedSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_recordedSlot);

    QLabel *semesterName = MyText::subtitle(
        semester.name(), {.size = 15, .weight = QFont::DemiBold, .color = QColor(0x30, 0x70, 0xC5)});
    semesterName->setObjectName(u"semesterName"_s);
    QLabel *title =
        MyText::title(subject.name(), {.size = 28, .width = QFont::Light, .color = QColor(0x11, 0x18, 0x27)});
    title->setObjectName(u"pageTitle"_s);
    title->setWordWrap(true);
    QLabel *caption =
        MyText::captions(subject.description(), {.size = 13, .color = QColor(0x6B, 0x72, 0x80)});
    caption->setObjectName(u"pageCaption"_s);
    caption->setWordWrap(true);
    caption->setVisible(!subject.description().isEmpty());
    column->addWidget(semesterName);
    column->addSpacing(4);
    column->addWidget(title);
    column->addSpacing(6);
    column->addWidget(caption);
    column->addSpacing(18);

    auto *tabRow = new QHBoxLayout;
    tabRow->setSpacing(0);
    auto *group = new QButtonGroup(this);
    const QString corners[] = {
        u"border-top-left-radius: 12px; border-bottom-left-radius: 12px;"_s,
        QString(),
        u"border-top-right-radius: 12px; border-bottom-right-radius: 12px;"_s,
    };
    const QString texts[] = {u"Recorded\nclasses"_s, u"Notes"_s, u"MCQ"_s};
    const QString names[] = {u"recordedTab"_s, u"notesTab"_s, u"mcqTab"_s};
    for (int i = 0; i < 3; ++i) {
        QPushButton *button = makeTab(texts[i], names[i], corners[i]);
        group->addButton(button);
        tabRow->addWidget(button, 1);
        m_tabs.append(button);
        const DataType kind = kTabs[i];
        // Each button captures its own DataType by value, so a click redraws the page for that
        // tab.
        connect(button, &QPushButton::clicked, this, [this, kind] { selectTab(kind); });
    }
    // Only the first tab is checked, which matches m_tab's initial DataType::Chapter. The
    // QButtonGroup, exclusive by default, unchecks the others on later clicks.
    m_tabs.constFirst()->setChecked(true);
    column->addLayout(tabRow);
    column->addSpacing(16);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_cardsColumn->setContentsMargins(0, 0, 0, 0);
    m_cardsColumn->setSpacing(12);
    column->addWidget(m_cardsBox);
    column->addStretch(1);

    auto *centre = new QWidget;
    auto *centreRow = new QHBoxLayout(centre);
    centreRow->setContentsMargins(0, 0, 0, 0);
    centreRow->addWidget(content);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(centre);
    // The viewport and centre widget do not fill their backgrounds, so the page's styled
    // background shows through.
    m_scroll->viewport()->setAutoFillBackground(false);
    centre->setAutoFillBackground(false);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(m_topBar);
    page->addWidget(m_scroll, 1);

    m_add->setObjectName(u"addButton"_s);
    m_add->setProperty("variant", u"fab"_s);
    m_add->setIcon(QIcon(u":/quenlo/widgets/plus.svg"_s));
    m_add->setToolTip(u"Add"_s);
    m_add->setCursor(Qt::PointingHandCursor);
    // Hidden until redraw() checks the administrator flag.
    m_add->hide();
    connect(m_add, &QPushButton::clicked, this, &ChaptersPage::openForm);

    // With no HomeProvider, the page draws only when it opens, when a tab is chosen and when a
    // form is saved.
    if (HomeProvider *home = HomeProvider::of())
        connect(home, &HomeProvider::changed, this, &ChaptersPage::redraw);
    redraw();
}

QPushButton *ChaptersPage::tabButton(DataType kind) const
{
    // Gives null for a kind not in kTabs; selectTab then leaves the tab and page unchanged.
    for (int i = 0; i < 3; ++i)
        if (kTabs[i] == kind)
            return m_tabs.value(i);
    return nullptr;
}

void ChaptersPage::selectTab(DataType kind)
{
    if (QPushButton *button = tabButton(kind)) {
        button->setChecked(true);
        m_tab = kind;
        redraw();
    }
}

QList<PressableCard *> ChaptersPage::cards() const
{
    // Old cards were unparented by clearLayout, so only the current drawing's widgets are found,
    // even before the old ones are destroyed.
    return m_cardsBox->findChildren<PressableCard *>(Qt::FindDirectChildrenOnly);
}

void ChaptersPage::redraw()
{
    // The administrator flag is read again on every drawing.
    m_add->setVisible(AuthController::isAdminUser());
    placeAddButton();
    m_loading = true;
    m_spinner->show();
    m_cardsBox->hide();
    // The pre-increment gives this fetch a new generation, so every fetch still running from an
    // earlier drawing discards its answers after its next await.
    DetachedTask::start(fetch(++m_generation), u"Loading a subject's chapters and notes"_s);
}

QCoro::Task<void> ChaptersPage::fetch(quint64 generation)
{
    // Only self is used after an await; it becomes null if the page is destroyed while a request
    // is out.
    QPointer<ChaptersPage> self(this);
    // The id is copied before the first await, so later filters do not read m_subject.
    const std::string subjectId = m_subject.id().toStdString();
    Lists lists;
    // Chapters are joined with their notes through notes.chapter_id = chapters.id, so each chapter
    // can carry the notes that ChapterCard counts. They are sorted by name.
    QCoro::Task<QList<Chapter>> chapters =
        firstPage<Chapter>(Json{{"subject_id", subjectId}},
                           {Joint{u"notes"_s, u"notes.chapter_id"_s, u"chapters.id"_s}}, u"chapters.name"_s);
    lists.chapters = co_await chapters;
    // The check follows each of the three awaits, so a stale or orphaned fetch stops before asking
    // for the next list.
    if (!self || generation != self->m_generation)
        co_return;
    QCoro::Task<QList<Note>> notes =
        firstPage<Note>(Json{{"subject_id", subjectId}, {"is_mcq", 0}}, {}, u"notes.description"_s);
    lists.notes = co_await notes;
    if (!self || generation != self->m_generation)
        co_return;
    QCoro::Task<QList<Note>> mcqs =
        firstPage<Note>(Json{{"subject_id", subjectId}, {"is_mcq", 1}}, {}, u"notes.description"_s);
    lists.mcqs = co_await mcqs;
    if (!self || generation != self->m_generation)
        co_return;
    // The page changes only after all three lists have arrived, so the tabs never show a mix of
    // two drawings.
    self->showLists(std::move(lists));
}

void ChaptersPage::showLists(Lists lists)
{
    m_lists = std::move(lists);
    m_loading = false;
    m_spinner->hide();
    showRecordedClass();
    showCards();
    m_cardsBox->show();
    // Emitted after the block and cards are placed and shown.
    Q_EMIT drawn();
}

void ChaptersPage::showRecordedClass()
{
    // The block stays as it is while its chapter and access are: a reload of
    // the catalogue must not stop a class that is playing.
    QString key;
    if (!m_lists.chapters.isEmpty()) {
        const Chapter &first = m_lists.chapters.constFirst();
        // For example, chapter id "c7" with link "v" that the user may watch gives "c7|v|1". A
        // change of video or of access therefore rebuilds the block.
        key = first.id() + u'|' + first.videoLink() + u'|' + (StudyAccess::canWatch(first) ? u'1' : u'0');
    }
    // Returns early when the key is unchanged and a block exists, or when there were no chapters
    // before or now. An unchanged non-empty key with no block falls through and builds one.
    if (key == m_recordedKey && (m_recorded || key.isEmpty()))
        return;
    m_recordedKey = key;
    // This also removes the 20 px spacing added below the old block.
    clearLayout(m_recordedSlot);
    m_recorded = nullptr;
    if (key.isEmpty())
        return;
    m_recorded = RecordedClassBlock::make(m_semester, m_department, m_subject, m_lists.chapters.constFirst());
    m_recordedSlot->addWidget(m_recorded);
    m_recordedSlot->addSpacing(20);
}

void ChaptersPage::showCards()
{
    clearLayout(m_cardsColumn);
    m_placeholder = nullptr;
    // This page lists notes by subject, so its note cards get no chapter.
    const std::optional<Chapter> noChapter;
    switch (m_tab) {
    case DataType::Chapter:
        for (const Chapter &chapter : std::as_const(m_lists.chapters))
            m_cardsColumn->addWidget(new ChapterCard(m_semester, m_department, m_subject, chapter));
        if (m_lists.chapters.isEmpty())
            m_placeholder = new NoDataWidget(NoDataWidget::Kind::RecordedClasses);
        break;
    case DataType::MCQ:
        for (const Note &note : std::as_const(m_lists.mcqs))
            m_cardsColumn->addWidget(new NoteCard(m_semester, m_department, m_subject, noChapter, note));
        if (m_lists.mcqs.isEmpty())
            m_placeholder = new NoDataWidget(NoDataWidget::Kind::Mcqs);
        break;
    // Covers DataType::Note and any kind other than Chapter and MCQ.
    default:
        for (const Note &note : std::as_const(m_lists.notes))
            m_cardsColumn->addWidget(new NoteCard(m_semester, m_department, m_subject, noChapter, note));
        if (m_lists.notes.isEmpty())
            m_placeholder = new NoDataWidget(NoDataWidget::Kind::Notes);
        break;
    }
    // The placeholder is appended after the cleared column, so it appears only when the selected
    // tab's list is empty.
    if (m_placeholder)
        m_cardsColumn->addWidget(m_placeholder);
}

void ChaptersPage::openForm()
{
    // The form opens for the selected tab's kind, with no chapter record, unlike
    // ChapterCard::edit.
    DetachedTask::start(runForm(HomeRoutes::contentFormWith(m_tab,
                                                            Json{{"semester", m_semester.toJson()},
                                                                 {"subject", m_subject.toJson()},
                                                                 {"department", m_department.toJson()}})),
                        u"Opening the content form"_s);
}

QCoro::Task<void> ChaptersPage::runForm(Route form)
{
    QPointer<ChaptersPage> self(this);
    QCoro::Task<QVariant> closed = WRouterPP::push(this, form);
    const QVariant saved = co_await closed;
    // The page is drawn again only when the form closes with a value that converts to true, and
    // only if the page still exists.
    if (self && saved.toBool())
        self->redraw();
}

void ChaptersPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Runs after the base handler so that the scroll area's geometry is up to date.
    placeAddButton();
}

void ChaptersPage::placeAddButton()
{
    const QRect area = m_scroll->geometry();
    // The button is set 20 px in from the scroll area's bottom-right corner. For example, right
    // 399 and bottom 799 give (399-56-20, 799-56-20) = (323, 723).
    m_add->move(area.right() - kFabSize - kFabMargin, area.bottom() - kFabSize - kFabMargin);
    // The scroll area was reparented to this widget by the layout after the button was created, so
    // without raise it would cover the button.
    m_add->raise();
}
