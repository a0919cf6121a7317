// The catalogue browsing pages against a real qn-service, driven as a user
// would: a course's departments three at a time, the cards that lead down to
// the subjects, the subscribe bar, the live classes, "My Semester's", the
// subscription card, and the administrator's controls, which follow the flag
// each time a page is drawn.

#include "core/models/subscription.h"
#include "e2e/screen_harness.h"
#include "fixtures/catalogue_records.h"
#include "fixtures/fake_platform.h"
#include "platform/platform_registry.h"
#include "ui/home/department_card.h"
#include "ui/home/department_screen.h"
#include "ui/home/home_routes.h"
#include "ui/home/live_class_card.h"
#include "ui/home/live_class_details.h"
#include "ui/home/live_classes_section.h"
#include "ui/home/my_semesters.h"
#include "ui/home/semester_screen.h"
#include "ui/home/sub_card.h"
#include "ui/home/subject_card.h"
#include "ui/home/subjects_page.h"
#include "ui/home/year_card.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/top_bar.h"
#include "ui/widgets/no_data_widget.h"
#include "ui/widgets/paged_list.h"
#include "ui/widgets/paged_list_spinner.h"

#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

using namespace Qt::StringLiterals;
using fixtures::department;
using fixtures::s;
using fixtures::semester;

namespace {

// Fixed record ids written into the service in initTestCase and looked up again by the course(),
// department(), paidSemester() and liveSemester() helpers; kBareCourse is stored with no
// departments, and kGoneSemester is only ever referenced by subscriptions.
const QString kCourse = u"c2000000-0000-4000-8000-000000000001"_s;
const QString kBareCourse = u"c2000000-0000-4000-8000-000000000002"_s;
const QString kDepartment = u"d2000000-0000-4000-8000-000000000001"_s;
const QString kPaidSemester = u"e2000000-0000-4000-8000-000000000001"_s; // 250, 6 months, no live classes
const QString kLiveSemester = u"e2000000-0000-4000-8000-000000000002"_s; // 100, 3 months, one live class
const QString kGoneSemester = u"e2000000-0000-4000-8000-0000000000ff"_s; // never stored
const QString kStudent = u"a2000000-0000-4000-8000-000000000001"_s;
const QString kAdmin = u"a2000000-0000-4000-8000-000000000002"_s;
// Milliseconds in one day, 86,400,000, used to build subscription start and expiry times relative
// to now.
constexpr qint64 kDay = 24LL * 60 * 60 * 1000;

// Builds an id in the same shape as the constants above by padding i to twelve decimal digits;
// numbered("d2000000", 2) gives "d2000000-0000-4000-8000-000000000002", and numbered("d2000000",
// 1) equals kDepartment.
QString numbered(const char *prefix, int i)
{
    return QString::fromLatin1(prefix) + u"-0000-4000-8000-%1"_s.arg(i, 12, 10, QLatin1Char('0'));
}

// Picks out the cards of one type among the widgets the list reports as built, dropping headers or
// other widget kinds that qobject_cast rejects.
template<typename Card>
QList<Card *> cardsOf(const PagedList *list)
{
    QList<Card *> cards;
    // Only cards the list has built are seen, so callers scroll or wait on the row count before
    // relying on the size.
    for (QWidget *widget : list->builtCards())
        if (auto *card = qobject_cast<Card *>(widget))
            cards.append(card);
    return cards;
}

// Gathers the text of every QLabel under the widget, nested ones included since findChildren
// searches recursively, and skips labels with empty text so tests can use contains() on what is
// actually shown.
QStringList labelTexts(const QWidget *widget)
{
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts.append(label->text());
    return texts;
}

// Stands in for the content form: keeps the route it was opened with and
// closes as if saved when asked.
struct FormProbe
{
    // Each route the factory was asked to build, in order, so a test can read the type and params
    // passed to the form.
    QList<Route> opened;
    // Guarded pointer to the last page built, so save() pops the form that is currently open.
    QPointer<QWidget> screen;

    // The factory lambda captures this; init() assigns a fresh FormProbe into the same member
    // rather than moving it, so the captured address stays valid for the whole run.
    void install()
    {
        ScreenFactory::registerRoute(HomeRoutes::contentFormName(), [this](const Route &route) {
            opened.append(route);
            auto *page = new QWidget;
            screen = page;
            return page;
        });
    }
    // Pops with true, which the screen under the form treats as a save, as the list refresh in
    // administratorControlsFollowTheFlag checks.
    void save() { WRouterPP::pop(screen, true); }
};

} // namespace

// Drives the catalogue screens against one ScreenHarness built for the whole run; init() resets it
// per test and signs in as the student, so each test starts without administrator rights.
class TestCataloguePages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // One harness for all tests; records seeded here stay for every test, while anything a
        // test adds itself is either unique to it or deleted again at its end.
        m_ui = std::make_unique<ScreenHarness>();
        QString error;
        // Stops the whole run with the harness's own error text if the service cannot start.
        QVERIFY2(m_ui->start(&error), qPrintable(error));
        QVERIFY(m_ui->put(u"courses"_s,
                          fixtures::course(kCourse, u"Computer Science"_s, u"B.Tech, four years"_s)));
        QVERIFY(m_ui->put(u"courses"_s, fixtures::course(kBareCourse, u"Civil"_s)));
        // Seven departments make the paging test come out as 3, 3 and 1; index 0 reuses
        // kDepartment so the semesters below belong to the first card.
        for (int i = 0; i < 7; ++i) {
            const QString id = i == 0 ? kDepartment : numbered("d2000000", i + 1);
            // The second department's picture is missing on the service: its tile keeps the dark background.
            const QString image = i == 1 ? m_ui->service.uploadsUrl() + u"missing.png"_s : picture(i);
            // Every insertion is checked, so a seeding failure fails initTestCase instead of
            // showing up later as an empty list.
            QVERIFY(m_ui->put(u"departments"_s,
                              {{"id", s(id)},
                               {"course_id", s(kCourse)},
                               {"name", s(u"Department %1"_s.arg(i + 1))},
                               {"description", "Theory, laboratories and projects"},
                               {"image", s(image)}}));
        }
        QVERIFY(m_ui->put(u"semesters"_s,
                          semester(kPaidSemester, kDepartment, u"Semester 1"_s, 250, 6, u"Foundations"_s)));
        QVERIFY(m_ui->put(u"semesters"_s,
                          semester(kLiveSemester, kDepartment, u"Semester 2"_s, 100, 3, u"Core subjects"_s)));
        // Subjects of the paid semester: chapters and notes, chapters only, nothing.
        const QList<std::pair<QString, std::pair<int, int>>> subjects{
            {u"Mathematics"_s, {5, 2}}, {u"Physics"_s, {3, 0}}, {u"Chemistry"_s, {0, 0}}};
        // Each subject gets the number of chapters and notes given in the pair above; the chapter
        // and note ids add i * 100 so they stay distinct across subjects, for example Physics
        // chapters become 100, 101 and 102.
        for (int i = 0; i < subjects.size(); ++i) {
            const QString subject = numbered("f2000000", i + 1);
            QVERIFY(m_ui->put(u"subjects"_s,
                              {{"id", s(subject)},
                               {"semester_id", s(kPaidSemester)},
                               {"name", s(subjects[i].first)},
                               {"description", ""},
                               {"image", ""}}));
            // Chemistry's zero counts skip both loops, which is what gives the "neither" row of
            // subjectCountLine.
            for (int c = 0; c < subjects[i].second.first; ++c)
                QVERIFY(m_ui->put(u"chapters"_s,
                                  {{"id", s(numbered("0c200000", i * 100 + c))},
                                   {"subject_id", s(subject)},
                                   {"semester_id", s(kPaidSemester)},
                                   {"name", "Chapter"},
                                   {"is_free", 0}}));
            for (int n = 0; n < subjects[i].second.second; ++n)
                QVERIFY(m_ui->put(u"notes"_s,
                                  {{"id", s(numbered("0d200000", i * 100 + n))},
                                   {"subject_id", s(subject)},
                                   {"semester_id", s(kPaidSemester)},
                                   {"description", "Note"},
                                   {"pdf_link", ""}}));
        }
        // A paid live class without a time.
        QVERIFY(m_ui->put(u"live_class"_s,
                          {{"id", s(numbered("11200000", 1))},
                           {"semester_id", s(kLiveSemester)},
                           {"name", "Doubt clearing"},
                           {"description", "Bring your questions"},
                           {"link", "https://meet.example/abc"},
                           {"isFree", 0},
                           {"image", s(picture(9))}}));
        // kStudent gets no subscription here, which joiningNeedsASubscription relies on for its
        // first half.
        m_ui->seedUser({{"id", s(kStudent)}, {"name", "Asha"}, {"phone", "+919876500011"}});
        // Only this user carries is_admin, matching the check in signInAs that the flag is set for
        // kAdmin alone.
        m_ui->seedUser({{"id", s(kAdmin)}, {"name", "Staff"}, {"phone", "+919876500012"}, {"is_admin", 1}});
        // seedUser reports its failures through this counter rather than a return value, so it is
        // checked once after all seeding.
        QCOMPARE(m_ui->seedFailures, 0);
        // Link opening goes to m_launcher, which records URLs instead of launching them; it is
        // unregistered in cleanupTestCase before the member is destroyed.
        PlatformRegistry::setUrlLauncher(&m_launcher);
    }

    void cleanupTestCase()
    {
        // Unregisters the launcher before the test object and its m_launcher go away.
        PlatformRegistry::setUrlLauncher(nullptr);
        m_ui.reset();
    }

    void init()
    {
        // The current test function's name is passed to the reset.
        m_ui->reset(QString::fromLatin1(QTest::currentTestFunction()));
        // Clears routes recorded by an earlier test; the factory registration, if any, keeps
        // pointing at this same member.
        m_forms = FormProbe();
        m_launcher.opened.clear();
        // Every test starts as the student; tests that need the administrator sign in again
        // themselves.
        signInAs(kStudent);
    }

    // Seven departments come as 3, 3 and 1; a fourth request brings none and ends the list.
    void departmentsComeThreeAtATime()
    {
        // Built directly rather than pushed, so the signal hooks below are in place before the
        // first page request goes out.
        DepartmentScreen page(course());
        DepartmentScreen *screen = &page;
        QCOMPARE(screen->topBar()->title(), u"Computer Science"_s);
        PagedListModel *model = screen->list()->model();
        QList<qint64> pages;
        QList<int> added;
        connect(model, &PagedListModel::pageRequested, this,
                [&pages](qint64 number) { pages.append(number); });
        connect(model, &QAbstractItemModel::rowsInserted, this,
                [&added](const QModelIndex &, int first, int last) { added.append(last - first + 1); });
        page.resize(1280, 720);
        page.show();
        // Waits until the empty fourth page has ended the list.
        QTRY_COMPARE(model->state(), PagedListModel::State::Ended);
        // Scrolling to the bottom again after the end must not request a fifth page, which the
        // comparison of pages below confirms.
        for (int i = 0; i < 5; ++i) {
            screen->list()->verticalScrollBar()->setValue(screen->list()->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
        }
        QCOMPARE(pages, (QList<qint64>{1, 2, 3, 4}));
        QCOMPARE(added, (QList<int>{3, 3, 1}));
        QCOMPARE(model->rowCount(), 7);
        // At 1280 wide the list lays out three columns, the first row of departmentColumns.
        QCOMPARE(screen->list()->columns(), 3);
        const QStringList header = labelTexts(screen->list()->header());
        QVERIFY(header.contains(u"Departments\nComputer Science"_s));
        QVERIFY(header.contains(u"B.Tech, four years"_s));
        // The add button belongs to administrators only; init signed in as the student.
        QVERIFY(!screen->addButton()->isVisible());
        // A picture that cannot be had leaves the tile's background; the others arrive.
        screen->list()->verticalScrollBar()->setValue(0);
        // Back at the top, so the first three cards are built and their pictures are fetched.
        QCoreApplication::processEvents();
        const QList<DepartmentCard *> cards = cardsOf<DepartmentCard>(screen->list());
        QVERIFY(cards.size() >= 3);
        // Pictures load asynchronously, hence the waits; card 1 points at missing.png, which was
        // never written to the media folder.
        QTRY_VERIFY(cards[0]->hasImage());
        QTRY_VERIFY(cards[2]->hasImage());
        QVERIFY(!cards[1]->hasImage());
        // A null delete button means the student's cards are built without one at all, not merely
        // hidden.
        QVERIFY(!cards[0]->deleteButton());
        ScreenHarness::snap(&page, u"departments_1280"_s);
    }

    // Widths around the column breakpoints: above 1000 gives three columns, 721 to 1000 gives two,
    // and 720 gives one.
    void departmentColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("1280") << 1280 << 3;
        QTest::newRow("1001") << 1001 << 3;
        QTest::newRow("1000") << 1000 << 2;
        QTest::newRow("721") << 721 << 2;
        QTest::newRow("720") << 720 << 1;
    }

    void departmentColumns()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        // The router window is resized before the screen is shown, so the first layout already
        // uses this width.
        m_ui->router.resize(width, 720);
        auto *screen = qobject_cast<DepartmentScreen *>(m_ui->show(HomeRoutes::department(course())));
        QTRY_VERIFY(screen->list()->model()->rowCount() >= 3);
        QCOMPARE(screen->list()->columns(), columns);
        // Cells keep 4:3.
        const QWidget *card = screen->list()->card(0);
        QVERIFY(card);
        // Allows one pixel for integer rounding; a 400 pixel wide card must be 299 to 301 high.
        QVERIFY(qAbs(card->height() - card->width() * 3 / 4) <= 1);
        if (width == 720)
            ScreenHarness::snap(m_ui->router.window(), u"departments_720"_s);
    }

    void emptyCourseShowsThePlaceholder()
    {
        // Only id and name are set, so the screen queries departments for a course that has none
        // and falls back to the placeholder.
        Course::Changes bare;
        bare.id = kBareCourse;
        bare.name = u"Civil"_s;
        auto *screen =
            qobject_cast<DepartmentScreen *>(m_ui->show(HomeRoutes::department(Course().copyWith(bare))));
        QTRY_VERIFY(screen->list()->placeholder()->isVisible());
        const QStringList texts = labelTexts(screen->list()->placeholder());
        QVERIFY(texts.contains(u"No departments found !"_s));
        QVERIFY(texts.contains(u"No departments were not added by teacher"_s));
        // Once the empty result arrives the spinner is hidden, so it does not show alongside the
        // placeholder.
        QVERIFY(!screen->list()->spinner()->isVisible());
    }

    // Department → semesters → subjects → the chapters page (still its neutral page).
    void cardsLeadDownTheCatalogue()
    {
        m_ui->show(HomeRoutes::department(course()));
        auto *departments = m_ui->top<DepartmentScreen>();
        QTRY_VERIFY(departments->list()->card(0));
        // Clicking the first card opens the semesters of Department 1, the department that owns
        // both seeded semesters.
        QTest::mouseClick(departments->list()->card(0), Qt::LeftButton);
        QTRY_VERIFY(m_ui->top<SemesterScreen>());
        auto *semesters = m_ui->top<SemesterScreen>();
        QCOMPARE(semesters->topBar()->title(), u"Department 1"_s);
        QTRY_COMPARE(semesters->list()->model()->rowCount(), 2);
        const QList<YearCard *> years = cardsOf<YearCard>(semesters->list());
        QCOMPARE(years.size(), 2);
        // The price is shown with the rupee sign and no decimals, and the duration in months, both
        // taken from the semester record.
        QVERIFY(labelTexts(years[0]).contains(u"₹250"_s));
        QVERIFY(labelTexts(years[0]).contains(u"Duration: 6 Months"_s));
        QVERIFY(labelTexts(years[0]).contains(u"Department 1"_s));
        ScreenHarness::snap(m_ui->router.window(), u"semesters_1280"_s);
        // The keyboard taps too.
        years[0]->setFocus();
        // Return on a focused card opens it just as a click does.
        QTest::keyClick(years[0], Qt::Key_Return);
        QTRY_VERIFY(m_ui->top<SubjectsPage>());
        auto *subjects = m_ui->top<SubjectsPage>();
        QCOMPARE(subjects->topBar()->title(), u"Department 1 | Semester 1"_s);
        QTRY_COMPARE(subjects->list()->model()->rowCount(), 3);
        QTest::mouseClick(subjects->list()->card(0), Qt::LeftButton);
        // The route name is read from the top widget's routeName property, since the chapters page
        // is only identified by its route here.
        QTRY_COMPARE(m_ui->router.top()->property("routeName").toString(), HomeRoutes::chaptersName());
        // Department, semester, subjects and chapters screens make four levels.
        QCOMPARE(m_ui->router.depth(), 4);
    }

    void subjectCountLine_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("chapters");
        QTest::addColumn<QString>("notes");
        // Counts are shown as "N+" padded with a space on each side; a zero count leaves out the
        // label altogether.
        QTest::newRow("chapters and notes") << u"Mathematics"_s << u" 5+ Chapters "_s << u" 2+ Notes "_s;
        QTest::newRow("chapters only") << u"Physics"_s << u" 3+ Chapters "_s << QString();
        QTest::newRow("neither") << u"Chemistry"_s << QString() << QString();
    }

    void subjectCountLine()
    {
        QFETCH(QString, subject);
        QFETCH(QString, chapters);
        QFETCH(QString, notes);
        auto *page =
            qobject_cast<SubjectsPage *>(m_ui->show(HomeRoutes::subjects(paidSemester(), department())));
        QTRY_COMPARE(page->list()->model()->rowCount(), 3);
        SubjectCard *card = nullptr;
        // Cards are matched by subject name because the test does not rely on their order in the
        // list.
        for (SubjectCard *candidate : cardsOf<SubjectCard>(page->list()))
            if (candidate->subject().name() == subject)
                card = candidate;
        QVERIFY(card);
        // A missing label is turned into an empty string so it compares equal to the QString() in
        // the data rows.
        QCOMPARE(card->chaptersLabel() ? card->chaptersLabel()->text() : QString(), chapters);
        QCOMPARE(card->notesLabel() ? card->notesLabel()->text() : QString(), notes);
    }

    // "Subscribe for ₹250" until the user holds an unexpired subscription to the semester.
    void subscribeButtonFollowsTheSubscription()
    {
        // A new user without subscriptions, so earlier tests cannot have given this student access
        // to the semester.
        const QString student = m_ui->seedUser({{"name", "Ravi"}, {"phone", "+919876500021"}});
        signInAs(student);
        // Subscriptions are loaded before the page is shown, so the button's first state already
        // reflects them.
        QCoro::waitFor(m_ui->home->loadSubscriptions());
        auto *page =
            qobject_cast<SubjectsPage *>(m_ui->show(HomeRoutes::subjects(paidSemester(), department())));
        QVERIFY(page->subscribeButton()->isVisible());
        QCOMPARE(page->subscribeButton()->text(), u"Subscribe for ₹250"_s);
        QVERIFY(!page->deleteSubscriptionsButton()->isVisible());
        // Snapshots are taken only once the live classes section has finished loading.
        QTRY_VERIFY(!page->liveClasses()->loading());
        ScreenHarness::snap(m_ui->router.window(), u"subjects_1280"_s);
        // The same page is captured again at 800 wide and then put back to 1280 for the steps that
        // follow.
        m_ui->router.resize(800, 720);
        ScreenHarness::snap(m_ui->router.window(), u"subjects_800"_s);
        m_ui->router.resize(1280, 720);

        // An expired one changes nothing; a current one takes the button away.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // This one ran from 100 days ago to yesterday, so it has expired and the button must stay.
        QVERIFY(
            putSubscription(numbered("5b200000", 1), student, kPaidSemester, now - 100 * kDay, now - kDay));
        // The page is not shown again; it has to follow the reloaded subscriptions by itself.
        QCoro::waitFor(m_ui->home->loadSubscriptions());
        QVERIFY(page->subscribeButton()->isVisible());
        // Starts now and lasts 30 days, so it is current and the button disappears.
        QVERIFY(putSubscription(numbered("5b200000", 2), student, kPaidSemester, now, now + 30 * kDay));
        QCoro::waitFor(m_ui->home->loadSubscriptions());
        QVERIFY(!page->subscribeButton()->isVisible());
    }

    void administratorSeesDeleteAllInsteadOfSubscribe()
    {
        signInAs(kAdmin);
        auto *page =
            qobject_cast<SubjectsPage *>(m_ui->show(HomeRoutes::subjects(paidSemester(), department())));
        QVERIFY(!page->subscribeButton()->isVisible());
        QVERIFY(page->deleteSubscriptionsButton()->isVisible());
        QCOMPARE(page->deleteSubscriptionsButton()->text(), u"Delete All Subscriptions"_s);
        // The administrator also gets the subjects page's add button.
        QVERIFY(page->addButton()->isVisible());
    }

    void liveClassesSection_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("withClass");
        // The heading appears when a class exists or the user is an administrator; a student on a
        // semester without classes sees no heading.
        QTest::addColumn<bool>("heading");
        QTest::newRow("student, none") << false << false << false;
        QTest::newRow("administrator, none") << true << false << true;
        QTest::newRow("student, one") << false << true << true;
        QTest::newRow("administrator, one") << true << true << true;
    }

    void liveClassesSection()
    {
        QFETCH(bool, admin);
        QFETCH(bool, withClass);
        QFETCH(bool, heading);
        if (admin)
            signInAs(kAdmin);
        const Semester semester = withClass ? liveSemester() : paidSemester();
        auto *page = qobject_cast<SubjectsPage *>(m_ui->show(HomeRoutes::subjects(semester, department())));
        LiveClassesSection *live = page->liveClasses();
        QTRY_VERIFY(!live->loading());
        QCOMPARE(live->headingShown(), heading);
        // isVisibleTo checks the button against the section itself, so the result does not depend
        // on whether the window is on screen.
        QCOMPARE(live->addButton()->isVisibleTo(live), admin);
        QCOMPARE(live->liveClasses().size(), withClass ? 1 : 0);
        const QList<LiveClassCard *> tiles = live->findChildren<LiveClassCard *>();
        QCOMPARE(tiles.size(), withClass ? 1 : 0);
        if (withClass) {
            QCOMPARE(tiles[0]->width(), LiveClassCard::kWidth);
            // No time on the record: the tile shows the current one.
            const QString today = QLocale(QLocale::English, QLocale::UnitedStates)
                                      .toString(QDate::currentDate(), u"MMMM d, yyyy"_s);
            // Only the date part plus a space is compared, because the seconds of the current time
            // keep changing.
            QVERIFY2(LiveClassCard::timeText(tiles[0]->liveClass()).startsWith(today + u' '),
                     qPrintable(LiveClassCard::timeText(tiles[0]->liveClass())));
            if (admin)
                ScreenHarness::snap(m_ui->router.window(), u"subjects_admin_live"_s);
        }
        // Each notification of the catalogue state fetches them again.
        QCoro::waitFor(m_ui->home->loadCourse());
        QTRY_VERIFY(!live->loading());
        QCOMPARE(live->liveClasses().size(), withClass ? 1 : 0);
    }

    void liveClassTimeFormat()
    {
        LiveClass::Changes changes;
        // A fixed local time in the afternoon checks the 12-hour clock: 16:30 is shown as 4:30:00
        // PM.
        changes.time = Timestamp::fromDateTime(QDateTime(QDate(2025, 3, 14), QTime(16, 30, 0)));
        QCOMPARE(LiveClassCard::timeText(LiveClass().copyWith(changes)), u"March 14, 2025 4:30:00 PM"_s);
    }

    // Joining a paid live class needs a subscription of some semester.
    void joiningNeedsASubscription()
    {
        // kStudent holds no subscription at this point, so the paid class is locked.
        m_ui->show(HomeRoutes::subjects(liveSemester(), department()));
        auto *page = m_ui->top<SubjectsPage>();
        QTRY_COMPARE(page->liveClasses()->findChildren<LiveClassCard *>().size(), 1);
        QTest::mouseClick(page->liveClasses()->findChildren<LiveClassCard *>().first(), Qt::LeftButton);
        QTRY_VERIFY(m_ui->top<LiveClassDetails>());
        auto *details = m_ui->top<LiveClassDetails>();
        // Without a subscription the details screen leaves out the link label.
        QVERIFY(!details->linkLabel());
        QTest::mouseClick(details->joinButton(), Qt::LeftButton);
        // The toast is looked up from the details screen, and the waiting covers the toast
        // appearing after the click.
        QTRY_VERIFY(Toast::current(details));
        QCOMPARE(Toast::current(details)->text(),
                 u"You don't have an active subscription to join this class"_s);
        // The refusal must not reach the URL launcher.
        QVERIFY(m_launcher.opened.isEmpty());
        ScreenHarness::snap(m_ui->router.window(), u"live_class_no_subscription"_s);

        // Any subscription counts, even an expired one of another semester.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Expired and for a semester that was never stored, yet enough to join.
        QVERIFY(
            putSubscription(numbered("5b200000", 3), kStudent, kGoneSemester, now - 100 * kDay, now - kDay));
        QCoro::waitFor(m_ui->home->loadSubscriptions());
        QTest::mouseClick(details->joinButton(), Qt::LeftButton);
        // Compared straight after the click with no waiting, so the link is opened within the
        // click itself.
        QCOMPARE(m_launcher.opened, QList<QUrl>{QUrl(u"https://meet.example/abc"_s)});
        // Deletes the subscription again so later tests that sign in as kStudent start without
        // one.
        QCoro::waitFor(Subscription().copyWith({.id = numbered("5b200000", 3)}).delete_());
    }

    // A subscription whose semester is gone shows an empty semester: no name, ₹100, 3 months.
    void mySemestersShowsEachSubscription()
    {
        const QString student = m_ui->seedUser({{"name", "Meera"}, {"phone", "+919876500031"}});
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // The first subscription is to the live semester; the second names a semester that does
        // not exist.
        QVERIFY(putSubscription(numbered("5b200000", 10), student, kLiveSemester, now, now + 30 * kDay));
        QVERIFY(putSubscription(numbered("5b200000", 11), student, kGoneSemester, now, now + 30 * kDay));
        signInAs(student);
        MySemesters page;
        page.resize(1280, 640);
        page.show();
        // Both subscriptions give a row even though one semester cannot be found.
        QTRY_COMPARE(page.list()->model()->rowCount(), 2);
        const QList<YearCard *> cards = cardsOf<YearCard>(page.list());
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards[0]->semester().name(), u"Semester 2"_s);
        QVERIFY(labelTexts(cards[0]).contains(u"Department 1"_s));
        // The gone semester's card has an empty name but still shows the price and duration
        // checked below.
        QCOMPARE(cards[1]->semester().name(), QString());
        QVERIFY(labelTexts(cards[1]).contains(u"₹100"_s));
        QVERIFY(labelTexts(cards[1]).contains(u"Duration: 3 Months"_s));
        // The student gets no delete control on these cards.
        QVERIFY(!cards[0]->deleteButton());
        // The header text keeps its apostrophe exactly as shown on screen.
        QVERIFY(labelTexts(page.list()->header()).contains(u"My Semester's"_s));
        ScreenHarness::snap(&page, u"my_semesters_1280"_s);
    }

    void mySemestersEmpty()
    {
        const QString student = m_ui->seedUser({{"name", "Nikhil"}, {"phone", "+919876500032"}});
        signInAs(student);
        MySemesters page;
        page.resize(800, 640);
        page.show();
        // A user with no subscriptions ends on the placeholder.
        QTRY_VERIFY(page.list()->placeholder()->isVisible());
        QVERIFY(labelTexts(page.list()->placeholder()).contains(u"No Semesters are subscribed by you"_s));
    }

    void mySemestersDeletion_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }

    // The administrator's delete button asks first; either way the list starts again from page 1.
    void mySemestersDeletion()
    {
        QFETCH(bool, confirm);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Each data row uses its own id, so the cancelled row's subscription cannot clash with the
        // confirmed row's.
        const QString id = numbered("5b200000", confirm ? 20 : 21);
        QVERIFY(putSubscription(id, kAdmin, kLiveSemester, now, now + 30 * kDay));
        signInAs(kAdmin);
        MySemesters page;
        page.resize(1280, 640);
        page.show();
        QTRY_VERIFY(page.list()->model()->rowCount() >= 1);
        // Waits for the first load to finish so that its page requests are not counted below and
        // the row count is settled.
        QTRY_VERIFY(!page.list()->model()->requestRunning());
        const int before = page.list()->model()->rowCount();
        QList<qint64> pages;
        connect(page.list()->model(), &PagedListModel::pageRequested, this,
                [&pages](qint64 p) { pages.append(p); });
        YearCard *card = nullptr;
        // The loop leaves the last card built, whichever semester it shows.
        for (YearCard *candidate : cardsOf<YearCard>(page.list()))
            card = candidate;
        QVERIFY(card && card->deleteButton());
        // The harness navigator answers the confirmation dialog that the delete button opens.
        m_ui->navigator.answerNextConfirm(confirm);
        QTest::mouseClick(card->deleteButton(), Qt::LeftButton);
        QTRY_VERIFY(!pages.isEmpty());
        // Confirmed or cancelled, the list reloads from page 1.
        QCOMPARE(pages.first(), 1);
        QTRY_VERIFY(!page.list()->model()->requestRunning());
        // The list loses a row only when the deletion was confirmed.
        QTRY_COMPARE(page.list()->model()->rowCount(), confirm ? before - 1 : before);
        // Exactly one confirmation was asked for.
        QCOMPARE(m_ui->navigator.confirmations().size(), 1);
        if (!confirm)
            QCoro::waitFor(Subscription().copyWith({.id = id}).delete_());
    }

    // The add button and the cards' controls follow the administrator flag at each redraw;
    // the form gets the records, and a save refreshes the list.
    void administratorControlsFollowTheFlag()
    {
        m_forms.install();
        auto *screen = qobject_cast<SemesterScreen *>(m_ui->show(HomeRoutes::semesters(department())));
        QTRY_COMPARE(screen->list()->model()->rowCount(), 2);
        QVERIFY(!screen->addButton()->isVisible());
        YearCard *card = cardsOf<YearCard>(screen->list()).first();
        QVERIFY(!card->deleteButton());
        // A student's long press is refused.
        const auto toastText = [card] {
            return Toast::current(card) ? Toast::current(card)->text() : QString();
        };
        // The press is held while QTRY waits, which makes it a long press; the release comes only
        // after the toast appears.
        QTest::mousePress(card, Qt::LeftButton);
        QTRY_COMPARE(toastText(), WRouterPP::noAccessMessage());
        QTest::mouseRelease(card, Qt::LeftButton);
        QVERIFY(m_forms.opened.isEmpty());

        signInAs(kAdmin);
        // Signing in only sets the flag; reloading the course makes the screen redraw so its
        // controls follow it.
        QCoro::waitFor(m_ui->home->loadCourse());
        QTRY_VERIFY(screen->addButton()->isVisible());
        QTRY_VERIFY(!cardsOf<YearCard>(screen->list()).isEmpty());
        // The card is fetched again because the redraw builds new cards and the old pointer cannot
        // be trusted.
        card = cardsOf<YearCard>(screen->list()).first();
        QTRY_VERIFY(card->deleteButton());
        ScreenHarness::snap(m_ui->router.window(), u"semesters_admin"_s);

        QTest::mousePress(card, Qt::LeftButton);
        QTRY_COMPARE(m_forms.opened.size(), 1);
        QTest::mouseRelease(card, Qt::LeftButton);
        // The edit route carries both the semester being edited and its department.
        const Route edit = m_forms.opened.last();
        QCOMPARE(edit.text("type"), u"Semester"_s);
        QCOMPARE(QString::fromStdString(edit.params()["semester"]["id"].get<std::string>()), kPaidSemester);
        QCOMPARE(QString::fromStdString(edit.params()["department"]["id"].get<std::string>()), kDepartment);
        // Popping without the true argument closes the form without a save.
        WRouterPP::pop(m_forms.screen);
        QTRY_COMPARE(m_ui->router.top(), screen);

        QList<qint64> pages;
        // Hooked only after returning to the screen, so just the save below is counted.
        connect(screen->list()->model(), &PagedListModel::pageRequested, this,
                [&pages](qint64 p) { pages.append(p); });
        QTest::mouseClick(screen->addButton(), Qt::LeftButton);
        QTRY_COMPARE(m_forms.opened.size(), 2);
        const Route add = m_forms.opened.last();
        QCOMPARE(add.text("type"), u"Semester"_s);
        // The add route has no semester entry, which is how it differs from the edit route.
        QVERIFY(!add.params().contains("semester"));
        QCOMPARE(QString::fromStdString(add.params()["department"]["id"].get<std::string>()), kDepartment);
        m_forms.save();
        // Saving makes the list start again from page 1, and it asks for that page once.
        QTRY_COMPARE(pages, QList<qint64>{1});
    }

    void subscriptionCard_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::newRow("student") << false;
        QTest::newRow("administrator") << true;
    }

    void subscriptionCard()
    {
        QFETCH(bool, admin);
        if (admin)
            signInAs(kAdmin);
        // A subscription joined with its user, semester and department, as the card receives it,
        // built locally and never stored on the service.
        const Json joined{
            {"id", s(numbered("5b200000", 40))},
            {"userId", s(kStudent)},
            {"semester_id", s(kPaidSemester)},
            {"time", QDateTime(QDate(2025, 3, 14), QTime(9, 0)).toMSecsSinceEpoch()},
            {"expiryTime", QDateTime(QDate(2025, 9, 14), QTime(9, 0)).toMSecsSinceEpoch()},
            {"users", Json::array({{{"id", s(kStudent)}, {"name", "Asha"}, {"phone", "+919876500011"}}})},
            {"semesters", Json::array({{{"id", s(kPaidSemester)}, {"name", "Semester 1"}}})},
            {"departments", Json::array({{{"id", s(kDepartment)}, {"name", "Department 1"}}})}};
        // Pushed onto the router so the card is shown inside the harness window.
        auto *card = new SubCard(Subscription::fromJson(joined));
        m_ui->router.push(card);
        const QStringList texts = labelTexts(card);
        // Start and expiry dates are formatted as yyyy-MM-dd, and the expiry is prefixed with
        // "Expires".
        QVERIFY(texts.contains(u"2025-03-14"_s));
        QVERIFY(texts.contains(u"Expires 2025-09-14"_s));
        QVERIFY(texts.contains(u"Department 1"_s));
        QVERIFY(texts.contains(u"Semester 1"_s));
        // The user's name and phone appear only for administrators.
        QCOMPARE(texts.contains(u"Asha"_s), admin);
        QCOMPARE(texts.contains(u"+919876500011"_s), admin);
        // The info button exists only for administrators and opens the edit account route.
        QCOMPARE(bool(card->infoButton()), admin);
        if (admin) {
            QTest::mouseClick(card->infoButton(), Qt::LeftButton);
            QTRY_COMPARE(m_ui->router.top()->property("routeName").toString(), Route::editAccountName());
        }
    }

private:
    // Stores a subscription on the service and reports whether the insertion succeeded.
    bool putSubscription(const QString &id, const QString &user, const QString &semester, qint64 start,
                         qint64 expiry)
    {
        return m_ui->put(u"subscriptions"_s, fixtures::subscription(id, user, semester, start, expiry));
    }

    // A picture in the service's media folder, and its public address.
    QString picture(int i)
    {
        // Each picture is a 480 by 360 gradient whose hue depends on i: picture(2) uses hue (2 *
        // 47 + 190) % 360 = 284.
        QImage image(480, 360, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient fill(0, 0, 480, 360);
        const QColor colour = QColor::fromHsv((i * 47 + 190) % 360, 150, 190);
        fill.setColorAt(0, colour.lighter(130));
        fill.setColorAt(1, colour.darker(170));
        painter.fillRect(image.rect(), fill);
        painter.end();
        const QString name = u"catalogue%1.png"_s.arg(i);
        // Written into the service's media folder, so the URL returned below can be fetched by the
        // cards.
        image.save(QDir(m_ui->service.mediaDir()).filePath(name));
        // The public address of the file just written.
        return m_ui->service.uploadsUrl() + name;
    }

    // Reads the stored course back through the REST API; a reply without "data" gives an empty
    // object instead of throwing.
    Course course()
    {
        return Course::fromJson(
            m_ui->service.getJson(u"rest/courses/"_s + kCourse).value("data", Json::object()));
    }
    Department department()
    {
        return Department::fromJson(
            m_ui->service.getJson(u"rest/departments/"_s + kDepartment).value("data", Json::object()));
    }
    Semester paidSemester()
    {
        return Semester::fromJson(
            m_ui->service.getJson(u"rest/semesters/"_s + kPaidSemester).value("data", Json::object()));
    }
    Semester liveSemester()
    {
        return Semester::fromJson(
            m_ui->service.getJson(u"rest/semesters/"_s + kLiveSemester).value("data", Json::object()));
    }

    // Sets the app-wide administrator flag as a sign-in would.
    void signInAs(const QString &uid) { QCOMPARE(m_ui->signInAs(uid), uid == kAdmin); }

    // Created in initTestCase and destroyed in cleanupTestCase, after the URL launcher has been
    // unregistered.
    std::unique_ptr<ScreenHarness> m_ui;
    FormProbe m_forms;
    // Records the URLs the app asks to open; init clears it before each test.
    FakeUrlLauncher m_launcher;
};

// Creates the application object the widgets need and runs every private slot above as a test.
QTEST_MAIN(TestCataloguePages)
#include "tst_catalogue_pages.moc"
