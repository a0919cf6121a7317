/*
 * Shows one semester's subjects for one department as a paged list of SubjectCard rows under a
 * header, with a bottom bar of subscription actions. The list model fetches pages of subjects
 * filtered by the semester id with chapters and notes joined, which are what each card counts. The
 * header holds the semester name, department name, description and the live classes section, whose
 * add button opens the live-class form and on return redraws the page and refreshes the list.
 * redraw reloads the live classes and picks which bar buttons show from the provider and the admin
 * flag.
 */
#include "ui/home/subjects_page.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "core/home/home_provider.h"
#include "core/models/subject.h"
#include "ui/home/home_routes.h"
#include "ui/home/live_classes_section.h"
#include "ui/home/route_records.h"
#include "ui/home/subject_card.h"
#include "ui/navigation/screen_factory.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/no_data_widget.h"
#include "ui/widgets/paged_list.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Registering during static initialisation lets the screen factory build this page from a route
// whose records hold the semester and the department.
const bool registered = ScreenFactory::registerRoute(
    HomeRoutes::subjectsName(),
    [](const Route &route) {
        return new SubjectsPage(routeRecord<Semester>(route, "semester"),
                                routeRecord<Department>(route, "department"));
    },
    u"Subjects"_s);

QPushButton *barButton(const QString &name, const QString &text, const QString &colour,
                       const QString &textColour)
{
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    // The same colour fills the normal and hover states, so hovering only adds the light border;
    // %1 is the background and %2 the text colour.
    button->setStyleSheet(
        u"QPushButton { background: %1; color: %2; border-radius: 8px; min-height: 44px;"
        u" max-height: 44px; font-size: 16px; font-weight: 700; }"
        u"QPushButton:hover { background: %1; border: 2px solid rgba(255,255,255,0.5); }"_s.arg(colour,
                                                                                                textColour));
    return button;
}

} // namespace

SubjectsPage::SubjectsPage(const Semester &semester, const Department &department, QWidget *parent)
    : CatalogueScreen(department.name() + u" | "_s + semester.name(), parent)
    , m_semester(semester)
    , m_department(department)
    , m_live(new LiveClassesSection(semester.id()))
    , m_bottomBar(new QWidget)
    , m_subscribe(barButton(u"subscribe"_s, subscribeText(semester), u"#FFB300"_s, u"#111111"_s))
    , m_deleteAll(
          barButton(u"deleteSubscriptions"_s, u"Delete All Subscriptions"_s, u"#D32F2F"_s, u"white"_s))
{
    setObjectName(u"SubjectsPage"_s);
    // Copied out so the fetch lambda holds its own id instead of reaching through this page.
    const QString semesterId = semester.id();
    auto *model = new PagedRecords<Subject>(
        [semesterId](qint64 page) {
            // Each page asks for kPageSize subjects; the chapters and notes joints attach the
            // records that SubjectCard::chaptersText and notesText count.
            return Subject{}.list(page, kPageSize, Json{{"semester_id", semesterId.toStdString()}},
                                  {Joint{u"chapters"_s, u"chapters.subject_id"_s, u"subjects.id"_s},
                                   Joint{u"notes"_s, u"notes.subject_id"_s, u"subjects.id"_s}});
        },
        PagedListModel::EmptyPage::EndsList);
    PagedList *list = PagedList::of<Subject>(
        model,
        [semester, department](const Subject &subject) {
            return new SubjectCard(semester, department, subject);
        },
        new NoDataWidget(NoDataWidget::Kind::Subjects));
    list->setRowHeight(SubjectCard::kHeight);

    QVBoxLayout *headerColumn = nullptr;
    QWidget *header = makeHeader(department.name(), semester.description(), &headerColumn);
    QLabel *semesterName = MyText::subtitle(
        semester.name(), {.size = 15, .weight = QFont::DemiBold, .color = QColor(0x30, 0x70, 0xC5)});
    semesterName->setObjectName(u"semesterName"_s);
    // Index 0 puts the semester name above what makeHeader already placed in the column; the live
    // section is appended last, after a small gap.
    headerColumn->insertWidget(0, semesterName);
    headerColumn->addSpacing(6);
    headerColumn->addWidget(m_live);
    list->setHeader(header);
    setList(list);

    m_bottomBar->setObjectName(u"subscribeBar"_s);
    m_bottomBar->setAttribute(Qt::WA_StyledBackground);
    m_bottomBar->setStyleSheet(u"QWidget#subscribeBar { background: #0B1220; }"_s);
    auto *barColumn = new QVBoxLayout(m_bottomBar);
    barColumn->setContentsMargins(16, 12, 16, 12);
    barColumn->setSpacing(10);
    barColumn->addWidget(m_subscribe);
    barColumn->addWidget(m_deleteAll);
    setBottomBar(m_bottomBar);
    connect(m_subscribe, &QPushButton::clicked, this, [this] {
        if (HomeProvider *home = HomeProvider::of())
            DetachedTask::start(home->onSubscribe(m_semester), u"Subscribing to a semester"_s);
    });
    connect(m_deleteAll, &QPushButton::clicked, this, [this] {
        if (HomeProvider *home = HomeProvider::of())
            DetachedTask::start(home->deleteSubscriptions(m_semester),
                                u"Deleting a semester's subscriptions"_s);
    });
    connect(m_live, &LiveClassesSection::addPressed, this, [this, list] {
        openForm(HomeRoutes::contentFormWith(
                     DataType::Live,
                     Json{{"semester", m_semester.toJson()}, {"department", m_department.toJson()}}),
                 [this, list] {
                     // Both steps follow the form: redraw reloads the live classes, the refresh
                     // reloads the subjects.
                     redraw();
                     list->refresh();
                 });
    });

    setAddAction(
        [this] {
            // The route is built when the add action fires, from the page's stored semester and
            // department.
            return HomeRoutes::contentFormWith(
                DataType::Subject,
                Json{{"semester", m_semester.toJson()}, {"department", m_department.toJson()}});
        },
        [list] { list->refresh(); });
}

QString SubjectsPage::subscribeText(const Semester &semester)
{
    return u"Subscribe for ₹"_s + QString::number(semester.price());
}

void SubjectsPage::redraw()
{
    CatalogueScreen::redraw();
    m_live->reload();
    const HomeProvider *home = HomeProvider::of();
    const bool admin = AuthController::isAdminUser();
    // With a provider, subscribe shows unless the semester is already held; without one it shows
    // only for non-administrators. A non-administrator who holds the semester gets subscribe false
    // and admin false, so the whole bar is hidden.
    const bool subscribe = !(home ? home->hasSubscriptionSemester(m_semester) : admin);
    m_subscribe->setVisible(subscribe);
    m_deleteAll->setVisible(admin);
    m_bottomBar->setVisible(subscribe || admin);
}
