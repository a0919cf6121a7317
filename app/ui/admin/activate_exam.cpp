/*
 * Registers the Activate Exam route and builds a grant screen with one test selector, filled from
 * the first page of mock tests. Picking a test stores it and refreshes the activate state. The
 * grant saves, for the screen's user, a PAID attempt whose start and end are both the current
 * time.
 */
#include "ui/admin/activate_exam.h"

#include "core/async/detached_task.h"
#include "core/models/local_date_time.h"
#include "core/models/my_mock_test.h"
#include "ui/home/route_records.h"
#include "ui/navigation/screen_factory.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {
// Runs during static initialisation; the route's "user" record becomes the screen's user.
const bool registered = ScreenFactory::registerRoute(
    Route::activateExamName(),
    [](const Route &route) { return new ActivateExam(routeRecord<UserModel>(route, "user")); },
    u"Activate Exam"_s, Route::activateExam(Json::object()));
} // namespace

ActivateExam::ActivateExam(UserModel user, QWidget *parent)
    : GrantScreen(std::move(user), parent)
    , m_testBox(addSelect(u"Select Test"_s, u"test"_s))
    , m_tests(m_testBox)
{
    setObjectName(u"ActivateExam"_s);
    connect(m_testBox, &QComboBox::activated, this, [this](int index) {
        m_test = m_tests.at(index);
        updateActivate();
    });
    // Called before any test is chosen, so the activate state starts from ready being false.
    updateActivate();
    DetachedTask::start(loadTests(), u"Listing the mock tests"_s);
}

QCoro::Task<void> ActivateExam::loadTests()
{
    // The screen may close while the list is pending; after the await, the QPointer shows whether
    // this object still exists.
    QPointer<ActivateExam> self(this);
    QCoro::Task<PaginateRespModel<MockTest>> pending = MockTest{}.list(1, kTestsPage);
    const PaginateRespModel<MockTest> page = co_await pending;
    if (!self)
        co_return;
    m_tests.set(page.data);
    // Reselects the chosen test, if there is one, after the choices are replaced.
    m_tests.show(m_test ? m_test->id() : QString());
}

QCoro::Task<Result<void>> ActivateExam::grant()
{
    const QString now = LocalDateTime::nowText();
    // Saved without an id: the service's client gives it a fresh one.
    const MyMockTest attempt = MyMockTest{}.copyWith({.id = QString(),
                                                      .testId = m_test->id(),
                                                      .userId = user().uid(),
                                                      .status = u"PAID"_s,
                                                      .startTime = now,
                                                      .endTime = now,
                                                      .trId = QString(),
                                                      .result = QString(),
                                                      .answers = MyMockTest::Answers()});
    QCoro::Task<RespModel<MyMockTest>> pending = attempt.createOrUpdate();
    const RespModel<MyMockTest> saved = co_await pending;
    // A transport failure's text is used in preference to the service's message when both are
    // present.
    if (!saved.details)
        co_return Result<void>::failure(saved.transportFailure.value_or(saved.message));
    co_return Result<void>::success();
}

QString ActivateExam::failureText() const
{
    return u"Exam not activated"_s;
}
