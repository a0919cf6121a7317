/*
 * Builds the administrators' users screen and keeps the list, the title count and the three
 * narrowing choices in step with m_query. Each control's handler writes its field into m_query and
 * calls reload(), which refreshes the paged model. The model pulls pages through loadPage(), which
 * copies the query and sets the title count only if m_query is unchanged when the page arrives.
 * Choosing a course or department clears the narrower choices and refetches their lists, and a
 * list whose parent choice changed while it loaded is dropped.
 */
#include "ui/admin/users_screen.h"

#include "core/async/detached_task.h"
#include "core/home/home_provider.h"
#include "ui/admin/admin_routes.h"
#include "ui/admin/user_card.h"
#include "ui/admin/users_export.h"
#include "ui/navigation/screen_factory.h"
#include "ui/theme/top_bar.h"
#include "ui/widgets/busy_veil.h"
#include "ui/widgets/no_data_widget.h"
#include "ui/widgets/paged_list.h"
#include "ui/widgets/toast.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Registers the route while the program's statics are initialised, so the screen factory can build
// a UsersScreen for it.
const bool registered = ScreenFactory::registerRoute(
    AdminRoutes::usersName(), [](const Route &) { return new UsersScreen; }, u"Users"_s);

// Every filter box gets the same 44-pixel height and 120-pixel minimum width; the hint is both its
// placeholder and its accessible name.
SelectBox *selectBox(const QString &hint, const QString &name)
{
    auto *box = new SelectBox;
    box->setObjectName(name);
    box->setPlaceholderText(hint);
    box->setAccessibleName(hint);
    box->setMinimumHeight(44);
    box->setMinimumWidth(120);
    return box;
}

// The id of the record, or null for "every one", as the choices' lists are asked for.
Json idOrNull(const QString &id)
{
    // An empty id becomes JSON null, e.g. {"course_id": null}; any other id is sent as a string.
    return id.isEmpty() ? Json(nullptr) : Json(id.toStdString());
}

} // namespace

// The model's loader holds only a QPointer to this screen, so a page asked for after the screen is
// gone resolves to an empty answer, which EndsList treats as the end. The boxes are built before
// m_courses and the others that wrap them, as the member order requires.
UsersScreen::UsersScreen(QWidget *parent)
    : QWidget(parent)
    , m_topBar(new TopBar(titleFor(0)))
    , m_search(new QLineEdit)
    , m_searchBy(selectBox(u"Search By"_s, u"searchBy"_s))
    , m_courseBox(selectBox(u"Course"_s, u"course"_s))
    , m_departmentBox(selectBox(u"Department"_s, u"department"_s))
    , m_semesterBox(selectBox(u"Semester"_s, u"semester"_s))
    , m_courses(m_courseBox)
    , m_departments(m_departmentBox)
    , m_semesters(m_semesterBox)
    , m_model(new PagedRecords<UserModel>(
          [self = QPointer<UsersScreen>(this)](qint64 page) { return loadPage(self, page); },
          PagedListModel::EmptyPage::EndsList))
    , m_export(new QPushButton(u"Export"_s))
    , m_veil(new BusyVeil(this))
{
    setObjectName(u"UsersScreen"_s);
    setProperty("role", u"page"_s);
    setAttribute(Qt::WA_StyledBackground);

    m_search->setObjectName(u"search"_s);
    m_search->setPlaceholderText(u"Search"_s);
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(44);
    m_searchBy->addItem(u"Name"_s, u"name"_s);
    m_searchBy->addItem(u"Phone"_s, u"phone"_s);
    // Nothing is selected at first, so the box shows its placeholder while m_query keeps its
    // default column "name".
    m_searchBy->setCurrentIndex(-1);

    m_list = PagedList::of<UserModel>(
        m_model,
        [self = QPointer<UsersScreen>(this)](const UserModel &user) {
            // When a card reports a change, the home subscriptions are reloaded in the background
            // and the list refreshed; the QPointer check skips both once the screen is gone.
            return new UserCard(user, [self] {
                if (!self)
                    return;
                if (HomeProvider *home = HomeProvider::of())
                    DetachedTask::start(home->loadSubscriptions(), u"Reloading the subscriptions"_s);
                self->reload();
            });
        },
        new NoDataWidget(u"No users found !"_s, u"No user matches the search and the filters"_s));
    m_list->setRowHeight(UserCard::kHeight);

    auto *filters = new QWidget;
    filters->setObjectName(u"usersFilters"_s);
    auto *grid = new QGridLayout(filters);
    grid->setContentsMargins(16, 12, 16, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    grid->addWidget(m_search, 0, 0, 1, 2);
    grid->addWidget(m_searchBy, 0, 2);
    grid->addWidget(m_courseBox, 0, 3);
    grid->addWidget(m_departmentBox, 1, 0, 1, 2);
    grid->addWidget(m_semesterBox, 1, 2, 1, 2);
    // Equal stretches: the search box takes half the first row, and the department and semester
    // boxes half of the second each.
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);

    m_export->setObjectName(u"export"_s);
    m_export->setProperty("variant", u"filled"_s);
    m_export->setCursor(Qt::PointingHandCursor);
    m_export->setMinimumSize(160, 44);
    m_export->setToolTip(u"Save every user as users.csv"_s);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 8, 16, 12);
    bottom->addStretch(1);
    bottom->addWidget(m_export);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_topBar);
    column->addWidget(filters);
    column->addWidget(m_list, 1);
    column->addLayout(bottom);

    // Every keystroke, clearing included, stores the text and refreshes the list.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_query.searchText = text;
        reload();
    });
    connect(m_searchBy, &QComboBox::activated, this, [this](int index) {
        const QString searchColumn = m_searchBy->itemData(index).toString();
        // An item without data falls back to searching by name.
        m_query.searchColumn = searchColumn.isEmpty() ? u"name"_s : searchColumn;
        // Switching the searched column also clears the department and semester choices.
        clearDepartment();
        reload();
    });
    connect(m_courseBox, &QComboBox::activated, this, [this](int index) {
        const std::optional<Course> course = m_courses.at(index);
        // A choice with no record behind it leaves the id empty, which wheres() omits, so users of
        // every course are listed.
        m_query.courseId = course ? course->id() : QString();
        clearDepartment();
        reload();
    });
    connect(m_departmentBox, &QComboBox::activated, this, [this](int index) {
        const std::optional<Department> department = m_departments.at(index);
        m_query.departmentId = department ? department->id() : QString();
        clearSemester();
        reload();
    });
    connect(m_semesterBox, &QComboBox::activated, this, [this](int index) {
        const std::optional<Semester> semester = m_semesters.at(index);
        m_query.semesterId = semester ? semester->id() : QString();
        reload();
    });
    connect(m_export, &QPushButton::clicked, this, [this] {
        // A click during an export starts nothing; setExporting() also hides the button for that
        // time.
        if (!m_exporting)
            DetachedTask::start(exportUsers(), u"Exporting the users"_s);
    });

    // Course changes and loading state from HomeProvider redraw the filters; without a provider
    // the course list stays empty.
    if (HomeProvider *home = HomeProvider::of())
        connect(home, &HomeProvider::changed, this, &UsersScreen::redraw);
    redraw();
}

// For example, 42 gives "Users (42)".
QString UsersScreen::titleFor(int count)
{
    return u"Users ("_s + QString::number(count) + u")"_s;
}

// Static so the loader needs no live screen: without one it answers an empty page. The query is
// copied before the await, both to send one consistent request and to compare with m_query
// afterwards.
QCoro::Task<PaginateRespModel<UserModel>> UsersScreen::loadPage(QPointer<UsersScreen> self, qint64 page)
{
    if (!self)
        co_return PaginateRespModel<UserModel>{};
    const UsersQuery query = self->m_query;
    QCoro::Task<PaginateRespModel<UserModel>> pending = query.page(page);
    PaginateRespModel<UserModel> answer = co_await pending;
    // A page of a search the administrator has since changed does not set the count.
    if (self && answer.currentPage != 0 && self->m_query == query)
        self->setUserCount(int(answer.total.value_or(UsersQuery::kPageSize)));
    co_return answer;
}

// Runs at construction and on every HomeProvider change: the veil covers the screen while the
// provider loads, the courses are refilled with the current one shown again, and both narrower
// lists are fetched again.
void UsersScreen::redraw()
{
    const HomeProvider *home = HomeProvider::of();
    m_veil->setBusy(home && home->loading());
    m_courses.set(home ? home->courses() : QList<Course>(), u"All Course"_s);
    m_courses.show(m_query.courseId);
    DetachedTask::start(loadDepartments(), u"Listing the departments to filter by"_s);
    DetachedTask::start(loadSemesters(), u"Listing the semesters to filter by"_s);
}

void UsersScreen::reload()
{
    m_model->refresh();
}

void UsersScreen::setUserCount(int count)
{
    m_userCount = count;
    m_topBar->setTitle(titleFor(count));
}

void UsersScreen::setExporting(bool exporting)
{
    m_exporting = exporting;
    // The button is hidden, not disabled, while m_exporting is set.
    m_export->setVisible(!exporting);
}

// Clears downward: the department, then through clearSemester() the semester, refetching both
// lists for the current course and the now empty department.
void UsersScreen::clearDepartment()
{
    m_query.departmentId.clear();
    m_departments.show(QString());
    clearSemester();
    DetachedTask::start(loadDepartments(), u"Listing the departments to filter by"_s);
}

void UsersScreen::clearSemester()
{
    m_query.semesterId.clear();
    m_semesters.show(QString());
    DetachedTask::start(loadSemesters(), u"Listing the semesters to filter by"_s);
}

// The course id is copied before the await; an empty one asks for the departments of every course
// through a null course_id, only the first kChoicesPage of them.
QCoro::Task<void> UsersScreen::loadDepartments()
{
    QPointer<UsersScreen> self(this);
    const QString courseId = m_query.courseId;
    QCoro::Task<PaginateRespModel<Department>> pending =
        Department{}.list(1, kChoicesPage, Json{{"course_id", idOrNull(courseId)}});
    const PaginateRespModel<Department> page = co_await pending;
    // A list for a course chosen before the current one is dropped.
    if (!self || m_query.courseId != courseId)
        co_return;
    m_departments.set(page.data, u"All Department"_s);
    // Shows the department still held by m_query, which may have been cleared while the list
    // loaded.
    m_departments.show(m_query.departmentId);
}

QCoro::Task<void> UsersScreen::loadSemesters()
{
    QPointer<UsersScreen> self(this);
    const QString departmentId = m_query.departmentId;
    QCoro::Task<PaginateRespModel<Semester>> pending =
        Semester{}.list(1, kChoicesPage, Json{{"department_id", idOrNull(departmentId)}});
    const PaginateRespModel<Semester> page = co_await pending;
    // As for departments, a list fetched for a department no longer chosen is dropped.
    if (!self || m_query.departmentId != departmentId)
        co_return;
    m_semesters.set(page.data, u"All Semester"_s);
    m_semesters.show(m_query.semesterId);
}

// The button is hidden only while the document is fetched and is back during saving. A screen
// destroyed during either await ends the coroutine without touching widgets; a failure of either
// step is shown as a toast.
QCoro::Task<void> UsersScreen::exportUsers()
{
    QPointer<UsersScreen> self(this);
    setExporting(true);
    QCoro::Task<Result<QByteArray>> fetching = UsersExport::fetch();
    const Result<QByteArray> document = co_await fetching;
    if (!self)
        co_return;
    setExporting(false);
    if (!document) {
        Toast::show(this, u"Export failed: "_s + document.error());
        co_return;
    }
    QCoro::Task<Result<void>> saving = UsersExport::save(document.value());
    const Result<void> saved = co_await saving;
    if (!self)
        co_return;
    if (!saved)
        Toast::show(this, u"Export failed: "_s + saved.error());
}
