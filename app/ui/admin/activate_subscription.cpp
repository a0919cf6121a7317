/*
 * Registers the Activate Subscription route and builds a grant screen with three chained
 * selectors: course, then department, then semester. Courses come from HomeProvider and are
 * redrawn whenever it changes; departments and semesters are fetched for the current parent choice
 * in detached tasks. Choosing at one level clears every level below it, and each lower selector
 * stays hidden until its parent is chosen. The grant saves a subscription running from now to the
 * expiry SubscriptionTerm computes from the semester's months.
 */
#include "ui/admin/activate_subscription.h"

#include "core/async/detached_task.h"
#include "core/home/home_provider.h"
#include "core/home/subscription_term.h"
#include "core/models/subscription.h"
#include "ui/home/route_records.h"
#include "ui/navigation/screen_factory.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
const bool registered = ScreenFactory::registerRoute(
    Route::activateSubscriptionName(),
    [](const Route &route) { return new ActivateSubscription(routeRecord<UserModel>(route, "user")); },
    u"Activate Subscription"_s, Route::activateSubscription(Json::object()));
} // namespace

ActivateSubscription::ActivateSubscription(UserModel user, QWidget *parent)
    : GrantScreen(std::move(user), parent)
    , m_courseBox(addSelect(u"Course"_s, u"course"_s))
    , m_departmentBox(addSelect(u"Departments"_s, u"department"_s))
    , m_semesterBox(addSelect(u"Semesters"_s, u"semester"_s))
    , m_courses(m_courseBox)
    , m_departments(m_departmentBox)
    , m_semesters(m_semesterBox)
{
    setObjectName(u"ActivateSubscription"_s);
    connect(m_courseBox, &QComboBox::activated, this,
            [this](int index) { chooseCourse(m_courses.at(index)); });
    connect(m_departmentBox, &QComboBox::activated, this,
            [this](int index) { chooseDepartment(m_departments.at(index)); });
    connect(m_semesterBox, &QComboBox::activated, this, [this](int index) {
        m_semester = m_semesters.at(index);
        updateActivate();
    });
    // Without a HomeProvider the course list stays empty and is never refreshed.
    if (HomeProvider *home = HomeProvider::of())
        connect(home, &HomeProvider::changed, this, &ActivateSubscription::redraw);
    redraw();
}

void ActivateSubscription::redraw()
{
    const HomeProvider *home = HomeProvider::of();
    // Replacing the course choices and then showing the stored id keeps the current selection
    // across a provider change.
    m_courses.set(home ? home->courses() : QList<Course>());
    m_courses.show(m_course ? m_course->id() : QString());
    m_departmentBox->setVisible(m_course.has_value());
    m_semesterBox->setVisible(m_department.has_value());
    updateActivate();
}

void ActivateSubscription::chooseCourse(std::optional<Course> course)
{
    m_course = std::move(course);
    // A new course invalidates the department and semester below it, and their lists are emptied
    // at once so stale entries cannot be picked while the new ones load.
    m_department.reset();
    m_semester.reset();
    m_departments.set({});
    m_semesters.set({});
    // Choosing no course clears the lower levels without starting a fetch.
    if (m_course)
        DetachedTask::start(loadDepartments(m_course->id()), u"Listing a course's departments"_s);
    redraw();
}

void ActivateSubscription::chooseDepartment(std::optional<Department> department)
{
    m_department = std::move(department);
    m_semester.reset();
    m_semesters.set({});
    if (m_department)
        DetachedTask::start(loadSemesters(m_department->id()), u"Listing a department's semesters"_s);
    redraw();
}

QCoro::Task<void> ActivateSubscription::loadDepartments(QString courseId)
{
    QPointer<ActivateSubscription> self(this);
    // Only the first page, of up to kChoicesPage departments, is fetched; any further departments
    // are not listed.
    QCoro::Task<PaginateRespModel<Department>> pending =
        Department{}.list(1, kChoicesPage, Json{{"course_id", courseId.toStdString()}});
    const PaginateRespModel<Department> page = co_await pending;
    // An answer for a course chosen before the current one is dropped.
    if (!self || !m_course || m_course->id() != courseId)
        co_return;
    QList<Department> departments;
    // Entries whose course id differs from the requested one are dropped, even though the query
    // already filters by course_id.
    for (const Department &department : page.data)
        if (department.courseId() == courseId)
            departments.append(department);
    m_departments.set(departments);
}

QCoro::Task<void> ActivateSubscription::loadSemesters(QString departmentId)
{
    QPointer<ActivateSubscription> self(this);
    QCoro::Task<PaginateRespModel<Semester>> pending =
        Semester{}.list(1, kChoicesPage, Json{{"department_id", departmentId.toStdString()}});
    const PaginateRespModel<Semester> page = co_await pending;
    // This is the same stale-answer check as for departments: a reply for a department that is no
    // longer chosen is ignored.
    if (!self || !m_department || m_department->id() != departmentId)
        co_return;
    QList<Semester> semesters;
    for (const Semester &semester : page.data)
        if (semester.departmentId() == departmentId)
            semesters.append(semester);
    m_semesters.set(semesters);
}

bool ActivateSubscription::ready() const
{
    // All three levels must be chosen, and only then may grant dereference m_semester.
    return m_course && m_department && m_semester;
}

QCoro::Task<Result<void>> ActivateSubscription::grant()
{
    const HomeProvider *home = HomeProvider::of();
    // The provider's clock is used when there is a provider, otherwise Timestamp::now.
    const Timestamp now = home ? home->now() : Timestamp::now();
    // The expiry is computed from milliseconds since the epoch and the semester's subscription
    // months, then turned back into a Timestamp.
    const Timestamp expiry = Timestamp::fromMillisecondsSinceEpoch(
        SubscriptionTerm::expiry(now.millisecondsSinceEpoch(), m_semester->subscriptionMonth()));
    // Saved without an id: the service's client gives it a fresh one.
    const Subscription subscription = Subscription{}.copyWith({.id = QString(),
                                                               .userId = user().uid(),
                                                               .time = now,
                                                               .expiryTime = expiry,
                                                               .semesterId = m_semester->id()});
    QCoro::Task<RespModel<Subscription>> pending = subscription.createOrUpdate();
    const RespModel<Subscription> saved = co_await pending;
    if (!saved.details)
        co_return Result<void>::failure(saved.transportFailure.value_or(saved.message));
    co_return Result<void>::success();
}

QString ActivateSubscription::failureText() const
{
    return u"Subscription not activated"_s;
}
