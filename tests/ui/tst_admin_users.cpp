// The users screen and its grant screens against a real qn-service, driven
// as an administrator would: the count in the title, the cards, the search,
// the filters and which of them a choice clears, granting a subscription and
// a test, resetting a device and exporting the list to a file.

#include "core/models/my_mock_test.h"
#include "core/models/subscription.h"
#include "e2e/screen_harness.h"
#include "fixtures/catalogue_records.h"
#include "platform/platform_error.h"
#include "platform/platform_registry.h"
#include "platform/share_service.h"
#include "ui/admin/activate_exam.h"
#include "ui/admin/activate_subscription.h"
#include "ui/admin/admin_routes.h"
#include "ui/admin/user_card.h"
#include "ui/admin/users_screen.h"
#include "ui/theme/top_bar.h"
#include "ui/widgets/paged_list.h"

#include <QAbstractItemView>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;
using fixtures::course;
using fixtures::department;
using fixtures::s;
using fixtures::semester;

namespace {

// Ids for the seeded records, so the tests can find cards by uid and compare the screen's query
// against known values. Each course, department and semester is chained to the one before it, so
// each course has exactly one department and each department exactly one semester.
const QString kCourse = u"c6000000-0000-4000-8000-000000000001"_s;
const QString kOtherCourse = u"c6000000-0000-4000-8000-000000000002"_s;
const QString kDepartment = u"d6000000-0000-4000-8000-000000000001"_s;
const QString kOtherDepartment = u"d6000000-0000-4000-8000-000000000002"_s; // of the other course
const QString kSemester = u"e6000000-0000-4000-8000-000000000001"_s; // 3 months
const QString kOtherSemester = u"e6000000-0000-4000-8000-000000000002"_s; // of the other department
const QString kTest = u"f6000000-0000-4000-8000-000000000001"_s;
// init() signs in as this user, so the administrator's own record is one of the four users the
// list is expected to show.
const QString kAdmin = u"a6000000-0000-4000-8000-000000000001"_s;
// Only this user has both a device id and a subscription to kSemester, so only its card is
// expected to offer "Reset Device" and show a subscription.
const QString kBound = u"a6000000-0000-4000-8000-000000000002"_s; // bound to a device, subscribed
const QString kFree = u"a6000000-0000-4000-8000-000000000003"_s; // unbound, no subscriptions
const QString kOther = u"a6000000-0000-4000-8000-000000000004"_s; // subscribed to the other course
// Used twice: as text expected on the bound user's card, and as the search text that must find
// exactly that user.
const QString kBoundPhone = u"+919800000002"_s;
// One day in milliseconds, 86,400,000. The bound user's 90-day subscription starting 2026-01-10
// therefore ends 2026-04-10: 21 days to the end of January, 28 in February, 31 in March, then 10
// more.
constexpr qint64 kDay = 24LL * 60 * 60 * 1000;

// Keeps only the built cards of the requested type; qobject_cast gives null for any other widget,
// so those are skipped. Only cards the PagedList has already built are seen, which is why callers
// poll with QTRY_ while pages arrive.
template<typename Card>
QList<Card *> cardsOf(const PagedList *list)
{
    QList<Card *> cards;
    for (QWidget *widget : list->builtCards())
        if (auto *card = qobject_cast<Card *>(widget))
            cards.append(card);
    return cards;
}

// Sorted so the result does not depend on the order the list shows users; the expected lists in
// the tests are written in sorted id order.
QStringList shownUids(const PagedList *list)
{
    QStringList uids;
    for (const UserCard *card : cardsOf<UserCard>(list))
        uids.append(card->user().uid());
    uids.sort();
    return uids;
}

// Null until the card for that uid has been built, which is what lets QTRY_VERIFY(cardOf(...))
// wait for it.
UserCard *cardOf(const PagedList *list, const QString &uid)
{
    for (UserCard *card : cardsOf<UserCard>(list))
        if (card->user().uid() == uid)
            return card;
    return nullptr;
}

// findChildren searches recursively, so labels nested inside the card's sub-widgets are included;
// empty labels are dropped so a failure message lists only visible text.
QStringList labelTexts(const QWidget *widget)
{
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts.append(label->text());
    return texts;
}

// Opens the box's list and clicks the entry, as a user picks from a drop-down.
bool choose(QComboBox *box, const QString &text)
{
    // A missing entry fails here, before the popup opens, rather than clicking whatever row is at
    // that position.
    const int index = box->findText(text);
    if (index < 0)
        return false;
    box->showPopup();
    QAbstractItemView *view = box->view();
    // The click is only delivered once the popup window is actually exposed; otherwise it would
    // land on nothing.
    if (!QTest::qWaitForWindowExposed(view->window()))
        return false;
    const QModelIndex entry = view->model()->index(index, 0);
    // Scrolling first makes the entry's visualRect lie inside the viewport, so the click centre
    // hits it even in a long list.
    view->scrollTo(entry);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
    // Success means the click really moved the box to that entry. Picking the entry that is
    // already current still reports true.
    return box->currentIndex() == index;
}

// The desktop's save dialog, answered by the test: the copy goes to `target`.
class SaveAsShare : public ShareService
{
public:
    // Stands in for the platform share: the offered name is recorded first, so it is known even
    // when the share then fails. With failure set, every call throws that message. Otherwise any
    // earlier copy is removed, because QFile::copy does not overwrite, and a failed copy, such as
    // into a folder that does not exist, throws PlatformError.
    QCoro::Task<void> shareFile(QString path, QString suggestedName) override
    {
        offeredName = suggestedName;
        if (!failure.isEmpty())
            throw PlatformError(failure.toStdString());
        QFile::remove(target);
        if (!QFile::copy(path, target))
            throw PlatformError("the copy was not saved");
        co_return;
    }
    // Text sharing is accepted and ignored.
    QCoro::Task<void> shareText(QString) override { co_return; }

    // Path the exported file is copied to.
    QString target;
    // When non-empty, shareFile throws a PlatformError with this text instead of copying.
    QString failure;
    // Suggested file name from the last shareFile call, checked against what the screen offers.
    QString offeredName;
};

} // namespace

// Test functions run in declaration order against one harness whose seeded data is not re-seeded
// between them. Records added by one test, such as a granted subscription or a new user, can
// therefore still be present in the ones after it.
class TestAdminUsers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before any test function. It puts two courses, each with one department and one
    // semester, one mock test, four users and two subscriptions.
    void initTestCase()
    {
        m_ui = std::make_unique<ScreenHarness>();
        QString error;
        QVERIFY2(m_ui->start(&error), qPrintable(error));
        QVERIFY(m_ui->put(u"courses"_s, course(kCourse, u"Computer Science"_s)));
        QVERIFY(m_ui->put(u"courses"_s, course(kOtherCourse, u"Civil"_s)));
        QVERIFY(m_ui->put(u"departments"_s, department(kDepartment, kCourse, u"Software"_s)));
        QVERIFY(m_ui->put(u"departments"_s, department(kOtherDepartment, kOtherCourse, u"Structures"_s)));
        QVERIFY(m_ui->put(u"semesters"_s, semester(kSemester, kDepartment, u"Semester 3"_s, 100, 3)));
        QVERIFY(
            m_ui->put(u"semesters"_s, semester(kOtherSemester, kOtherDepartment, u"Semester 5"_s, 100, 6)));
        QVERIFY(m_ui->put(u"mock_tests"_s,
                          {{"id", s(kTest)},
                           {"name", "Algebra Drill"},
                           {"description", ""},
                           {"price", 50},
                           {"is_free", 0},
                           {"negative_marks", 0},
                           {"start_time", "2026-01-01T09:00:00.000"},
                           {"end_time", "2026-01-01T10:00:00.000"}}));
        m_ui->seedUser({{"id", s(kAdmin)},
                        {"name", "Asha Admin"},
                        {"phone", "+919800000001"},
                        {"is_admin", 1},
                        {"device_id", ""}});
        m_ui->seedUser({{"id", s(kBound)},
                        {"name", "Bala Bound"},
                        {"phone", s(kBoundPhone)},
                        {"device_id", "device-of-bala"},
                        {"password", "secret-password"}});
        m_ui->seedUser(
            {{"id", s(kFree)}, {"name", "Chitra Free"}, {"phone", "+919800000003"}, {"device_id", ""}});
        m_ui->seedUser({{"id", s(kOther)}, {"name", "Dev Other"}, {"phone", "+919800000004"}});
        // A seed that failed shows up here rather than later as a missing card.
        QCOMPARE(m_ui->seedFailures, 0);
        // Local time 2026-01-10 09:00. The bound user's subscription runs 90 days from it and the
        // other user's runs 180 days.
        const qint64 start = QDateTime(QDate(2026, 1, 10), QTime(9, 0)).toMSecsSinceEpoch();
        QVERIFY(putSubscription(u"b6000000-0000-4000-8000-000000000001"_s, kBound, kSemester, start,
                                start + 90 * kDay));
        QVERIFY(putSubscription(u"b6000000-0000-4000-8000-000000000002"_s, kOther, kOtherSemester, start,
                                start + 180 * kDay));
    }

    // Runs before each test function. It signs in as the administrator by uid, loads that record
    // so isAdminUser() holds, and loads both courses so the screens' course boxes have them to
    // offer.
    void init()
    {
        m_ui->reset(QString::fromLatin1(QTest::currentTestFunction()));
        SharedPreferencesServices::setUid(kAdmin);
        SharedPreferencesServices::setIsLoggedIn(true);
        QCoro::waitFor(m_ui->auth->getUser());
        QVERIFY(AuthController::isAdminUser());
        QCoro::waitFor(m_ui->home->loadCourse());
        QCOMPARE(m_ui->home->courses().size(), 2);
    }

    void titleCountAndCards()
    {
        auto *screen = qobject_cast<UsersScreen *>(m_ui->show(Route(AdminRoutes::usersName())));
        QVERIFY(screen);
        // Nothing has arrived yet.
        QCOMPARE(screen->topBar()->title(), u"Users (0)"_s);
        QTRY_COMPARE(screen->topBar()->title(), u"Users (4)"_s);
        QTRY_COMPARE(shownUids(screen->list()), (QStringList{kAdmin, kBound, kFree, kOther}));

        const UserCard *bound = cardOf(screen->list(), kBound);
        // isVisibleTo(bound) judges visibility relative to the card, so the check holds even if
        // the card itself is outside the visible part of the list.
        QVERIFY(bound->actionButton(UserCard::Action::ResetDevice)->isVisibleTo(bound));
        QVERIFY(bound->actionButton(UserCard::Action::ActivateSubscription)->isVisibleTo(bound));
        const QStringList texts = labelTexts(bound);
        // The start date, semester, department and expiry all come from the bound user's single
        // subscription; the expiry is 90 days after the 2026-01-10 start.
        for (const QString &expected : {u"Bala Bound"_s, kBoundPhone, u"2026-01-10"_s, u"Semester 3"_s,
                                        u"Software"_s, u"Expires 2026-04-10"_s})
            QVERIFY2(texts.contains(expected), qPrintable(expected + u" not in "_s + texts.join(u" | "_s)));
        // One delete button for the one subscription this user holds.
        QCOMPARE(bound->deleteButtons().size(), 1);

        // An empty and an absent device id alike show no "Reset Device".
        for (const QString &uid : {kFree, kOther}) {
            const UserCard *card = cardOf(screen->list(), uid);
            QVERIFY(!card->actionButton(UserCard::Action::ResetDevice)->isVisibleTo(card));
        }
        // This is the text shown for a user with no subscription.
        QVERIFY(labelTexts(cardOf(screen->list(), kFree)).contains(u"User don't have any subscriptions"_s));
        ScreenHarness::snap(screen, u"users"_s);
        // Snapped a second time at 800 wide to capture the narrower layout.
        m_ui->router.resize(800, 720);
        ScreenHarness::snap(screen, u"users-800"_s);
    }

    void searchByNameAndPhone()
    {
        auto *screen = qobject_cast<UsersScreen *>(m_ui->show(Route(AdminRoutes::usersName())));
        QTRY_COMPARE(shownUids(screen->list()).size(), 4);
        // Typed key by key, the way the screen receives it. The search defaults to matching by
        // name.
        QTest::keyClicks(screen->searchBox(), u"Chitra Free"_s);
        QTRY_COMPARE(shownUids(screen->list()), QStringList{kFree});
        // The title counts the users found by the search, not all users.
        QCOMPARE(screen->topBar()->title(), u"Users (1)"_s);

        // The same text searched by phone finds nobody; the phone finds its user.
        QVERIFY(choose(screen->searchByBox(), u"Phone"_s));
        // Switching "Search By" keeps the typed text and moves it under the phone key, so the
        // query now asks for a phone equal to the name text.
        QVERIFY(screen->query().filter() == (Json{{"phone", "Chitra Free"}}));
        // Waiting for Ended makes the empty list the final answer to the phone query, not a moment
        // between clearing the old cards and receiving new ones.
        QTRY_COMPARE(screen->list()->model()->state(), PagedListModel::State::Ended);
        QTRY_VERIFY(shownUids(screen->list()).isEmpty());
        screen->searchBox()->clear();
        QTest::keyClicks(screen->searchBox(), kBoundPhone);
        QTRY_COMPARE(shownUids(screen->list()), QStringList{kBound});

        // Clearing the search lists everyone again.
        screen->searchBox()->clear();
        QTRY_COMPARE(shownUids(screen->list()).size(), 4);
    }

    void filtersClearTheNarrowerChoices()
    {
        auto *screen = qobject_cast<UsersScreen *>(m_ui->show(Route(AdminRoutes::usersName())));
        QTRY_COMPARE(shownUids(screen->list()).size(), 4);
        // Records every page request. Its first argument is the page number, which is checked
        // below.
        QSignalSpy requests(screen->list()->model(), &PagedListModel::pageRequested);

        // With no course chosen, every department and semester is offered.
        QTRY_VERIFY(screen->departmentBox()->findText(u"Structures"_s) >= 0);
        QVERIFY(choose(screen->departmentBox(), u"Software"_s));
        QTRY_VERIFY(screen->semesterBox()->findText(u"Semester 3"_s) >= 0);
        // After choosing the department, the semester box offers only that department's semester;
        // the other department's semester drops out.
        QTRY_COMPARE(screen->semesterBox()->findText(u"Semester 5"_s), -1);
        QVERIFY(choose(screen->semesterBox(), u"Semester 3"_s));
        QCOMPARE(screen->query().departmentId, kDepartment);
        QCOMPARE(screen->query().semesterId, kSemester);
        // Only the bound user is subscribed to kSemester.
        QTRY_COMPARE(shownUids(screen->list()), QStringList{kBound});
        // Only an empty page ends a list: the page after kBound's is asked for
        // on its own, and must be answered before the requests are counted.
        QTRY_COMPARE(screen->list()->model()->state(), PagedListModel::State::Ended);

        // A course clears the department and the semester and lists again from page 1.
        requests.clear();
        QVERIFY(choose(screen->courseBox(), u"Civil"_s));
        QCOMPARE(screen->query().courseId, kOtherCourse);
        QVERIFY(screen->query().departmentId.isEmpty());
        QVERIFY(screen->query().semesterId.isEmpty());
        QVERIFY(screen->departmentBox()->placeholderShown());
        QVERIFY(screen->semesterBox()->placeholderShown());
        QTRY_VERIFY(!requests.isEmpty());
        // The first request after the course change is for page 1, not the next page of the old
        // list.
        QCOMPARE(requests.constFirst().constFirst().toLongLong(), 1);
        // Only the other user is subscribed within the other course.
        QTRY_COMPARE(shownUids(screen->list()), QStringList{kOther});
        // Only the course's departments are offered now.
        QTRY_COMPARE(screen->departmentBox()->findText(u"Software"_s), -1);

        // "Search By" clears the department and the semester but keeps the course.
        QVERIFY(choose(screen->departmentBox(), u"Structures"_s));
        QTRY_VERIFY(screen->semesterBox()->findText(u"Semester 5"_s) >= 0);
        QVERIFY(choose(screen->semesterBox(), u"Semester 5"_s));
        // Both the department and the semester are set before this choice, so the check below
        // shows that "Search By" cleared them.
        QVERIFY(choose(screen->searchByBox(), u"Phone"_s));
        QCOMPARE(screen->query().courseId, kOtherCourse);
        QVERIFY(screen->query().departmentId.isEmpty());
        QVERIFY(screen->query().semesterId.isEmpty());

        // A department (even "All Department") clears the semester only; a semester clears nothing.
        QVERIFY(choose(screen->departmentBox(), u"Structures"_s));
        QTRY_VERIFY(screen->semesterBox()->findText(u"Semester 5"_s) >= 0);
        QVERIFY(choose(screen->semesterBox(), u"Semester 5"_s));
        // Resetting the department to "All Department" still counts as a department choice and
        // clears the semester.
        QVERIFY(choose(screen->departmentBox(), u"All Department"_s));
        QCOMPARE(screen->query().courseId, kOtherCourse);
        QVERIFY(screen->query().departmentId.isEmpty());
        QVERIFY(screen->query().semesterId.isEmpty());
        QVERIFY(choose(screen->departmentBox(), u"Structures"_s));
        QTRY_VERIFY(screen->semesterBox()->findText(u"Semester 5"_s) >= 0);
        // "All Semester" empties only the semester; the department chosen just before stays.
        QVERIFY(choose(screen->semesterBox(), u"All Semester"_s));
        QCOMPARE(screen->query().departmentId, kOtherDepartment);
        QVERIFY(screen->query().semesterId.isEmpty());

        // "All Course" lets everyone back.
        QVERIFY(choose(screen->courseBox(), u"All Course"_s));
        QVERIFY(screen->query().courseId.isEmpty());
        QTRY_COMPARE(shownUids(screen->list()).size(), 4);
    }

    void grantSubscriptionRunsThirtyDayMonths()
    {
        // A fixed clock at 2026-02-01 12:00, so the stored start time can be compared exactly.
        const Timestamp now = Timestamp::fromMillisecondsSinceEpoch(
            QDateTime(QDate(2026, 2, 1), QTime(12, 0)).toMSecsSinceEpoch());
        m_ui->home->setClock([now] { return now; });
        auto *screen = qobject_cast<UsersScreen *>(m_ui->show(Route(AdminRoutes::usersName())));
        QTRY_VERIFY(cardOf(screen->list(), kFree));
        QTest::mouseClick(cardOf(screen->list(), kFree)->actionButton(UserCard::Action::ActivateSubscription),
                          Qt::LeftButton);
        auto *grant = m_ui->top<ActivateSubscription>();
        QVERIFY(grant);
        QCOMPARE(grant->user().uid(), kFree);
        // The department box stays hidden until a course is chosen.
        QVERIFY(!grant->departmentBox()->isVisibleTo(grant));

        // "Activate" does nothing until course, department and semester are chosen.
        QTest::mouseClick(grant->activateButton(), Qt::LeftButton);
        // The premature click left the grant screen on top.
        QCOMPARE(m_ui->top<ActivateSubscription>(), grant);
        QVERIFY(!grant->activateButton()->property("ready").toBool());
        QVERIFY(choose(grant->courseBox(), u"Computer Science"_s));
        QTRY_VERIFY(grant->departmentBox()->findText(u"Software"_s) >= 0);
        // Only the chosen course's department is listed.
        QCOMPARE(grant->departmentBox()->count(), 1); // the other course's department is not offered
        QVERIFY(choose(grant->departmentBox(), u"Software"_s));
        QTRY_VERIFY(grant->semesterBox()->findText(u"Semester 3"_s) >= 0);
        QVERIFY(choose(grant->semesterBox(), u"Semester 3"_s));
        // The button's "ready" property turns true only once all three boxes are set.
        QVERIFY(grant->activateButton()->property("ready").toBool());
        ScreenHarness::snap(grant, u"activate-subscription"_s);
        QTest::mouseClick(grant->activateButton(), Qt::LeftButton);

        // Back on the users list, which lists again and shows the new subscription.
        QTRY_COMPARE(m_ui->top<UsersScreen>(), screen);
        // Read straight from the service. "data" defaults to an empty array, so a missing answer
        // fails the size check instead of throwing.
        const Json stored =
            m_ui->service.getJson(u"rest/subscriptions?userId="_s + kFree).value("data", Json::array());
        QCOMPARE(stored.size(), 1u);
        const Subscription granted = Subscription::fromJson(stored.at(0));
        QCOMPARE(granted.semesterId(), kSemester);
        QVERIFY(!granted.id().isEmpty());
        QCOMPARE(granted.time()->millisecondsSinceEpoch(), now.millisecondsSinceEpoch());
        // Three months of 30 days: 3 × 30 × 86,400,000 = 7,776,000,000 ms. Calendar months from
        // 2026-02-01 would give only 89 days to 2026-05-01.
        QCOMPARE(granted.expiryTime()->millisecondsSinceEpoch() - granted.time()->millisecondsSinceEpoch(),
                 7'776'000'000LL);
        // The list is asked again after the grant, and the free user's card now shows one
        // subscription.
        QTRY_VERIFY(cardOf(screen->list(), kFree)
                    && cardOf(screen->list(), kFree)->deleteButtons().size() == 1);
    }

    void grantSubscriptionClosedWithoutOneChangesNothing()
    {
        auto *screen = qobject_cast<UsersScreen *>(m_ui->show(Route(AdminRoutes::usersName())));
        QTRY_VERIFY(cardOf(screen->list(), kOther));
        // The spy is attached before the grant screen opens, so any list request caused by backing
        // out is caught.
        QSignalSpy requests(screen->list()->model(), &PagedListModel::pageRequested);
        QTest::mouseClick(
            cardOf(screen->list(), kOther)->actionButton(UserCard::Action::ActivateSubscription),
            Qt::LeftButton);
        auto *grant = m_ui->top<ActivateSubscription>();
        QVERIFY(grant);
        QTest::mouseClick(grant->findChild<TopBar *>()->backButton(), Qt::LeftButton);
        QTRY_COMPARE(m_ui->top<UsersScreen>(), screen);
        // Queued events are flushed, so a request still waiting in the queue would show up in the
        // spy.
        QCoreApplication::processEvents();
        QVERIFY(requests.isEmpty());
    }

    void grantTest()
    {
        auto *screen = qobject_cast<UsersScreen *>(m_ui->show(Route(AdminRoutes::usersName())));
        QTRY_VERIFY(cardOf(screen->list(), kBound));
        QTest::mouseClick(cardOf(screen->list(), kBound)->actionButton(UserCard::Action::ActivateExam),
                          Qt::LeftButton);
        auto *grant = m_ui->top<ActivateExam>();
        QVERIFY(grant);
        // Pressing "Activate" before a test is chosen leaves the grant screen in place.
        QTest::mouseClick(grant->activateButton(), Qt::LeftButton);
        QCOMPARE(m_ui->top<ActivateExam>(), grant);
        // The mock tests load asynchronously, so the box is polled until the seeded one appears.
        QTRY_VERIFY(grant->testBox()->findText(u"Algebra Drill"_s) >= 0);
        QVERIFY(choose(grant->testBox(), u"Algebra Drill"_s));
        ScreenHarness::snap(grant, u"activate-exam"_s);
        QTest::mouseClick(grant->activateButton(), Qt::LeftButton);
        QTRY_COMPARE(m_ui->top<UsersScreen>(), screen);

        // Queried by user_id, which is a different key from the one used for subscriptions.
        const Json stored =
            m_ui->service.getJson(u"rest/my_mock_tests?user_id="_s + kBound).value("data", Json::array());
        QCOMPARE(stored.size(), 1u);
        const MyMockTest attempt = MyMockTest::fromJson(stored.at(0));
        // A grant is stored as PAID, with no transaction id and no answers, and its start time
        // equals its end time.
        QCOMPARE(attempt.status(), u"PAID"_s);
        QCOMPARE(attempt.testId(), kTest);
        QVERIFY(!attempt.id().isEmpty());
        QVERIFY(attempt.trId().isEmpty());
        QVERIFY(attempt.answers().isEmpty());
        QCOMPARE(attempt.startTime(), attempt.endTime());
    }

    void resetDevice()
    {
        // The test seeds its own user so that other tests keep the bound user's device id.
        // seedUser returns the generated id because none is given.
        const QString uid = m_ui->seedUser({{"name", "Esha Reset"},
                                            {"phone", s(m_ui->newPhone())},
                                            {"device_id", "device-of-esha"},
                                            {"city", "Pune"}});
        auto *screen = qobject_cast<UsersScreen *>(m_ui->show(Route(AdminRoutes::usersName())));
        QTRY_VERIFY(cardOf(screen->list(), uid));
        QTest::mouseClick(cardOf(screen->list(), uid)->actionButton(UserCard::Action::ResetDevice),
                          Qt::LeftButton);
        QTRY_VERIFY(m_ui->navigator.toasts().contains(u"User Device reset successfully !"_s));
        const Json stored = m_ui->storedUser(uid);
        // The reset stores an empty device id rather than removing the key.
        QCOMPARE(ScreenHarness::text(stored, "device_id"), QString());
        // The rest of the record is kept.
        QCOMPARE(ScreenHarness::text(stored, "city"), u"Pune"_s);
        QCOMPARE(ScreenHarness::text(stored, "name"), u"Esha Reset"_s);
        // The list is asked again: the card no longer offers the reset.
        QTRY_VERIFY(cardOf(screen->list(), uid)
                    && !cardOf(screen->list(), uid)
                            ->actionButton(UserCard::Action::ResetDevice)
                            ->isVisibleTo(cardOf(screen->list(), uid)));
    }

    // The share target sits in a subfolder that does not exist at first, so the first export must
    // fail and the second, made after creating the folder, must succeed.
    void exportWrittenWhereChosen()
    {
        // The folder and everything in it are removed when the test returns.
        QTemporaryDir folder;
        SaveAsShare share;
        share.target = folder.filePath(u"chosen/list.csv"_s);
        PlatformRegistry::setShareService(&share);
        // Unregisters the stack-allocated share on every return path, including an early return
        // from a failed QVERIFY, so the registry is not left holding it.
        const auto unregister = qScopeGuard([] { PlatformRegistry::setShareService(nullptr); });
        auto *screen = qobject_cast<UsersScreen *>(m_ui->show(Route(AdminRoutes::usersName())));
        QTRY_VERIFY(!shownUids(screen->list()).isEmpty());

        // A folder that does not exist: the copy fails, and the screen says so.
        QTest::mouseClick(screen->exportButton(), Qt::LeftButton);
        QTRY_VERIFY(Toast::current(screen)
                    && Toast::current(screen)->text().startsWith(u"Export failed: "_s));
        // A failed export leaves the button available for another try.
        QVERIFY(screen->exportButton()->isVisibleTo(screen));

        QVERIFY(QDir(folder.path()).mkdir(u"chosen"_s));
        QTest::mouseClick(screen->exportButton(), Qt::LeftButton);
        QTRY_VERIFY(QFile::exists(share.target));
        QCOMPARE(share.offeredName, u"users.csv"_s);
        QFile file(share.target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString csv = QString::fromUtf8(file.readAll());
        const QStringList lines = csv.split(u'\n', Qt::SkipEmptyParts);
        // The header must have an id column, either first or further along.
        QVERIFY(lines.constFirst().startsWith(u"id,"_s) || lines.constFirst().contains(u",id,"_s));
        QVERIFY(csv.contains(kBound));
        QVERIFY(csv.contains(u"Bala Bound"_s));
        // The stored password of the bound user must not appear anywhere in the export.
        QVERIFY(!csv.contains(u"secret-password"_s));
        QVERIFY(lines.size() >= 5); // the header and every user

        // A desktop that cannot save files at all.
        PlatformRegistry::setShareService(nullptr);
        QTest::mouseClick(screen->exportButton(), Qt::LeftButton);
        QTRY_COMPARE(Toast::current(screen) ? Toast::current(screen)->text() : QString(),
                     u"Export failed: saving files is not available here"_s);
    }

private:
    // Puts one subscription record built by the fixture helper, with start and expiry in
    // milliseconds since the epoch.
    bool putSubscription(const QString &id, const QString &user, const QString &semester, qint64 start,
                         qint64 expiry)
    {
        return m_ui->put(u"subscriptions"_s, fixtures::subscription(id, user, semester, start, expiry));
    }

    // Created in initTestCase and shared by every test function.
    std::unique_ptr<ScreenHarness> m_ui;
};

// QTEST_MAIN provides main(), creates the application and runs the slots in order. The moc include
// is needed because a Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestAdminUsers)
#include "tst_admin_users.moc"
