// The home shell and the home page against a real qn-service: search, the
// layout and grid breakpoints, the banner carousel, the cards and the
// administrator's controls, and the empty-list placeholder's texts.

#include "core/config/installation_settings.h"
#include "core/log.h"
#include "e2e/screen_harness.h"
#include "ui/home/course_card.h"
#include "ui/home/course_grid.h"
#include "ui/home/home_page.h"
#include "ui/home/home_routes.h"
#include "ui/home/home_screen.h"
#include "ui/home/mock_test_tile.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/widgets/busy_overlay.h"
#include "ui/widgets/carousel.h"
#include "ui/widgets/long_press.h"
#include "ui/widgets/no_data_widget.h"

#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The student's and the administrator's user ids; the student is seeded once in initTestCase, the
// administrator only when a case first needs one.
const QString kStudent = u"5b0c1a52-3d1e-4f4a-9c31-0a1b2c3d4e11"_s;
const QString kAdmin = u"5b0c1a52-3d1e-4f4a-9c31-0a1b2c3d4e12"_s;

} // namespace

// One ScreenHarness with its running service is shared by every case, and init resets it and signs
// the student in before each.
class TestHomePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The seeded data is three courses, each with a generated 16:9 picture, two banners and one
    // student.
    void initTestCase()
    {
        // Long presses are held for a moment only, so no case waits for one.
        LongPress::setDuration(40);
        // The harness starts its own service; start writes the reason into error when it fails.
        m_ui = std::make_unique<ScreenHarness>();
        QString error;
        QVERIFY2(m_ui->start(&error), qPrintable(error));
        const QStringList courses{u"Computer Science"_s, u"Mechanical Engineering"_s,
                                  u"Electronics and Communication"_s};
        const QList<QColor> colours{QColor(0x30, 0x70, 0xC5), QColor(0xC5, 0x6A, 0x30),
                                    QColor(0x2E, 0x8B, 0x57)};
        // Course ids end in 1, 2 and 3, while their pictures are named course0 to course2.
        for (int i = 0; i < courses.size(); ++i) {
            const QString id = u"c0000000-0000-4000-8000-00000000000%1"_s.arg(i + 1);
            // Each course goes into the service's courses collection under its id; put returning
            // false fails the setup.
            QVERIFY(m_ui->service.put(
                u"courses"_s, id,
                Json{{"id", id.toStdString()},
                     {"name", courses[i].toStdString()},
                     {"description",
                      "Lecture notes, recorded classes and question papers for every semester of the "
                      "programme, kept up to date by the teachers."},
                     {"image", picture(u"course%1.png"_s.arg(i), colours[i], courses[i]).toStdString()}}));
        }
        // Banner ids end in 0 and 1, the same numbers as their picture names.
        for (int i = 0; i < 2; ++i)
            QVERIFY(addBanner(i));
        // The student is the only user seeded up front; signInAs adds the administrator when first
        // asked.
        m_ui->seedUser({{"id", kStudent.toStdString()}, {"name", "Asha"}});
    }

    void cleanupTestCase() { m_ui.reset(); }

    // The harness is reset under the case's name, the student signed in, and the home controller
    // loaded, so a page built in a case finds courses and banners already there.
    void init()
    {
        m_ui->reset(QString::fromLatin1(QTest::currentTestFunction()));
        signInAs(false);
        QCoro::waitFor(m_ui->home->init());
    }

    void searchFiltersCoursesIgnoringCase()
    {
        HomePage page;
        page.resize(1280, 720);
        page.show();
        QCOMPARE(page.shownCourseNames(),
                 (QStringList{u"Computer Science"_s, u"Mechanical Engineering"_s,
                              u"Electronics and Communication"_s}));
        // Upper-case input still matches, so matching ignores case.
        QTest::keyClicks(page.searchBox(), u"COMPUTER"_s);
        QCOMPARE(page.shownCourseNames(), QStringList{u"Computer Science"_s});
        page.searchBox()->clear();
        // "ing" matches only "Mechanical Engineering" among the three names.
        QTest::keyClicks(page.searchBox(), u"ing"_s);
        QCOMPARE(page.shownCourseNames(), QStringList{u"Mechanical Engineering"_s});
        page.searchBox()->clear();
        QTest::keyClicks(page.searchBox(), u"zzz"_s);
        // With nothing matching, the head block and the carousel with both banners stay shown.
        QVERIFY(page.shownCourseNames().isEmpty());
        QVERIFY(page.tagline()->isVisible());
        QVERIFY(page.searchBox()->isVisible());
        QCOMPARE(page.carousel()->slideCount(), 2);
        QVERIFY(page.carousel()->isVisible());
        page.searchBox()->clear();
        // Clearing the search brings back all three courses.
        QCOMPARE(page.shownCourseNames().size(), 3);
    }

    // One column up to 720 pixels wide and two from 721; the wide layout starts at 1001.
    void layoutBreakpoints_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<int>("columns");
        QTest::newRow("narrow phone") << 400 << false << 1;
        QTest::newRow("720") << 720 << false << 1;
        QTest::newRow("721") << 721 << false << 2;
        QTest::newRow("1000") << 1000 << false << 2;
        QTest::newRow("1001") << 1001 << true << 2;
        QTest::newRow("1280") << 1280 << true << 2;
    }

    void layoutBreakpoints()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QFETCH(int, columns);
        HomePage page;
        page.resize(width, 720);
        page.show();
        // The layout is chosen from the shown size, so the window must be exposed before it is
        // checked.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.wideLayout(), wide);
        QCOMPARE(page.courseGrid()->columns(), columns);
        // Wide pages show whole slides; narrower ones show 0.8 of the width so the neighbours peek
        // in.
        QCOMPARE(page.carousel()->viewportFraction(), wide ? 1.0 : 0.8);
        // Cells keep 4:3; wide, the head block and the grid are side by side.
        const CourseCard *first = page.courseGrid()->cards().first();
        QTRY_VERIFY(first->width() > 0);
        // Heights follow a 4:3 ratio within one pixel; a card 300 wide is 225 high.
        QVERIFY(qAbs(first->height() - first->width() * 3 / 4) <= 1);
        const QPoint grid = page.courseGrid()->mapTo(&page, QPoint(0, 0));
        const QPoint search = page.searchBox()->mapTo(&page, QPoint(0, 0));
        // The grid starts to the right of the search box only in the wide layout, where the two
        // sit side by side.
        QCOMPARE(grid.x() > search.x(), wide);
        // The carousel shows 16:9 slides.
        const Carousel *carousel = page.carousel();
        // Within two pixels the carousel is 9/16 of the shown slide width: at 640 wide and a
        // fraction of 0.8, 640 × 0.8 × 9 / 16 = 288.
        QVERIFY(qAbs(carousel->height() - carousel->width() * carousel->viewportFraction() * 9 / 16) <= 2);
        // Pictures arrive asynchronously from the service, so both are polled for before the
        // snapshot.
        QTRY_VERIFY(page.courseGrid()->cards().first()->hasImage());
        QTRY_VERIFY(page.carousel()->hasSlideImage(0));
        ScreenHarness::snap(&page, u"home_page_%1"_s.arg(width));
    }

    // A page's carousel plays on its own every 3 seconds with 800 ms transitions.
    void carouselTimings()
    {
        HomePage page;
        QCOMPARE(page.carousel()->autoPlayInterval(), 3000);
        QCOMPARE(int(Carousel::kTransitionMs), 800);
        QVERIFY(page.carousel()->autoPlayActive());
    }

    // With two slides a 40 ms interval moves from 0 to 1 and wraps back to 0.
    void carouselAdvancesAndWraps()
    {
        Carousel carousel;
        carousel.resize(640, 360);
        carousel.setSlideCount(2);
        QCOMPARE(carousel.currentIndex(), 0);
        carousel.setAutoPlayInterval(40);
        QTRY_COMPARE(carousel.currentIndex(), 1);
        QTRY_COMPARE(carousel.currentIndex(), 0);
        QVERIFY(carousel.advances() >= 2);
        // A long interval stops further automatic moves while the settled position and the manual
        // steps are checked.
        carousel.setAutoPlayInterval(60'000);
        QTRY_COMPARE(carousel.position(), std::round(carousel.position()));
        // Stepping back from the first of two slides wraps to the last, and two steps forward come
        // round to the same slide.
        carousel.previous();
        QCOMPARE(carousel.currentIndex(), 1);
        carousel.next();
        carousel.next();
        QCOMPARE(carousel.currentIndex(), 1);
    }

    // A single slide still counts advances although its index never leaves 0.
    void singleBannerStillAdvances()
    {
        Carousel carousel;
        carousel.setSlideCount(1);
        carousel.setAutoPlayInterval(40);
        QTRY_VERIFY(carousel.advances() >= 2);
        QCOMPARE(carousel.currentIndex(), 0);
    }

    // Holding the pointer pauses automatic play, and release resumes it.
    void pressingPausesTheCarousel()
    {
        Carousel carousel;
        carousel.resize(640, 360);
        carousel.show();
        carousel.setSlideCount(3);
        QTest::mousePress(&carousel, Qt::LeftButton, {}, QPoint(300, 100));
        QVERIFY(!carousel.autoPlayActive());
        QTest::mouseRelease(&carousel, Qt::LeftButton, {}, QPoint(300, 100));
        QVERIFY(carousel.autoPlayActive());
    }

    // Slides move under the pointer in both directions; a drag is never a long press.
    void carouselDragsByHandBothWays()
    {
        Carousel carousel;
        carousel.resize(640, 360);
        carousel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&carousel));
        carousel.setSlideCount(3);
        carousel.setAutoPlayInterval(60'000);
        // Counts long presses, which no drag or click in this case may trigger.
        QSignalSpy held(&carousel, &Carousel::slideLongPressed);
        QWindow *window = carousel.windowHandle();
        const QPoint middle(320, 180);
        // Drags by dx in two moves, checking half-way that the carousel is dragging and paused,
        // then waits after release until the position settles on a whole slide.
        const auto dragBy = [&](int dx) {
            QTest::mousePress(window, Qt::LeftButton, {}, middle);
            QTest::mouseMove(window, middle + QPoint(dx / 2, 0));
            QVERIFY(carousel.dragging());
            QVERIFY(!carousel.autoPlayActive());
            QTest::mouseMove(window, middle + QPoint(dx, 0));
            QTest::mouseRelease(window, Qt::LeftButton, {}, middle + QPoint(dx, 0));
            QVERIFY(!carousel.dragging());
            QVERIFY(carousel.autoPlayActive());
            QTRY_COMPARE(carousel.position(), std::round(carousel.position()));
        };
        // Half-way through a drag the slides stand where the pointer put them.
        QTest::mousePress(window, Qt::LeftButton, {}, middle);
        // Dragging 160 pixels left on a 640 pixel carousel moves one quarter of a slide: 160 / 640
        // = 0.25.
        QTest::mouseMove(window, middle - QPoint(160, 0));
        QVERIFY(qAbs(carousel.position() - 0.25) < 0.01);
        QTest::mouseRelease(window, Qt::LeftButton, {}, middle - QPoint(160, 0));
        // Released at a quarter, it settles forward onto slide 1.
        QTRY_COMPARE(carousel.currentIndex(), 1);
        // A 300 pixel drag to the left moves to slide 2; each drag to the right then moves back
        // one: 1, 0, and round to 2.
        dragBy(-300);
        QCOMPARE(carousel.currentIndex(), 2);
        dragBy(+300);
        dragBy(+300);
        dragBy(+300);
        // Round past the first slide to the last.
        QCOMPARE(carousel.currentIndex(), 2);
        // A nudge falls back to where it was.
        dragBy(-40);
        // 40 pixels is only 40 / 640 ≈ 0.06 of a slide, too little to change slides.
        QCOMPARE(carousel.currentIndex(), 2);
        // A slide caught between two by a click finishes on one.
        carousel.setPosition(carousel.position() + 0.4);
        QTest::mouseClick(window, Qt::LeftButton, {}, middle);
        QTRY_COMPARE(carousel.position(), std::round(carousel.position()));
        QCOMPARE(held.size(), 0);
    }

    // With nothing at all from the service, the page says so quietly and offers to try again.
    void unreachableServerIsSaidQuietly()
    {
        // The scope guard puts the reachable settings back even when a check below ends the case
        // early.
        const InstallationSettings reachable = InstallationSettings::current();
        const auto restore = qScopeGuard([reachable] { InstallationSettings::setCurrent(reachable); });
        InstallationSettings down = reachable;
        // Only the API address changes, to the loopback address on port 1, where the case expects
        // no service to answer.
        down.apiBaseUrl = u"http://127.0.0.1:1/public/api/"_s;
        InstallationSettings::setCurrent(down);
        HomePage page;
        page.resize(1280, 720);
        page.show();
        // Before any load has ended nothing is claimed.
        QVERIFY(!page.unreachableNotice()->isVisible());
        // The controller's load runs against the unreachable address, and only after it ends does
        // the notice appear.
        QCoro::waitFor(m_ui->home->init());
        QTRY_VERIFY(page.unreachableNotice()->isVisible());
        QVERIFY(page.shownCourseNames().isEmpty());
        QCOMPARE(page.carousel()->slideCount(), 0);
        ScreenHarness::snap(&page, u"home_page_unreachable"_s);

        // The settings are restored before the click, so the retry reaches the service and the
        // three courses come back.
        InstallationSettings::setCurrent(reachable);
        QTest::mouseClick(page.tryAgainButton(), Qt::LeftButton);
        QTRY_COMPARE(page.shownCourseNames().size(), 3);
        QTRY_VERIFY(!m_ui->home->loading());
        QVERIFY(!page.unreachableNotice()->isVisible());
    }

    // The same long press, by a student and by an administrator.
    void bannerLongPress_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::newRow("student") << false;
        QTest::newRow("administrator") << true;
    }

    // Administrators delete a banner by a long press, without being asked; nobody else can.
    void bannerLongPress()
    {
        QFETCH(bool, admin);
        // A third banner is added, so the administrator's deletion leaves slides behind.
        QVERIFY(addBanner(9));
        signInAs(admin);
        QCoro::waitFor(m_ui->home->init());
        const qsizetype before = m_ui->home->banners().size();
        HomePage page;
        page.resize(1280, 720);
        page.show();
        QCOMPARE(page.carousel()->slideCount(), int(before));
        QSignalSpy held(page.carousel(), &Carousel::slideLongPressed);
        QTest::mousePress(page.carousel(), Qt::LeftButton, {}, page.carousel()->rect().center());
        // The long press lasts the 40 ms set in initTestCase, so it fires while the button is
        // still held.
        QTRY_COMPARE(held.size(), 1);
        QTest::mouseRelease(page.carousel(), Qt::LeftButton, {}, page.carousel()->rect().center());
        if (admin) {
            // An administrator's long press deletes the slide straight away, with no confirmation
            // asked.
            QTRY_COMPARE(page.carousel()->slideCount(), int(before - 1));
            QCOMPARE(m_ui->navigator.confirmations().size(), 0);
        } else {
            // For a student neither the page nor the controller loses a banner.
            QCOMPARE(page.carousel()->slideCount(), int(before));
            QCOMPARE(m_ui->home->banners().size(), before);
            // The banner added for this case goes again.
            QVERIFY(removeBanner(9));
        }
    }

    void courseCardTapAndLongPress()
    {
        // The home route opens the shell, whose current page is the home page.
        m_ui->show(Route::home());
        auto *shell = m_ui->top<HomeScreen>();
        QVERIFY(shell);
        auto *page = qobject_cast<HomePage *>(shell->currentPage());
        QVERIFY(page);
        QTRY_VERIFY(!page->courseGrid()->cards().isEmpty());
        CourseCard *card = page->courseGrid()->cards().first();
        // A student's cards have no delete button.
        QVERIFY(!card->deleteButton());
        // A long press by a student is refused.
        QTest::mousePress(card, Qt::LeftButton);
        // The student's long press only shows the no-access toast and opens nothing, so the router
        // stays one deep.
        QTRY_VERIFY(Toast::current(card));
        QCOMPARE(Toast::current(card)->text(), WRouterPP::noAccessMessage());
        QTest::mouseRelease(card, Qt::LeftButton);
        QCOMPARE(m_ui->router.depth(), 1);
        // A tap opens the course's departments.
        QTest::mouseClick(card, Qt::LeftButton);
        // A tap pushes the departments route on top of the shell.
        QTRY_COMPARE(m_ui->router.depth(), 2);
        QCOMPARE(m_ui->router.top()->property("routeName").toString(), HomeRoutes::departmentName());
    }

    void administratorControls()
    {
        // As an administrator, the shell shows the add-banner and add-course buttons and every
        // card its delete button.
        signInAs(true);
        m_ui->show(Route::home());
        auto *shell = m_ui->top<HomeScreen>();
        QVERIFY(shell->addBannerButton());
        QVERIFY(shell->addCourseButton());
        auto *page = qobject_cast<HomePage *>(shell->currentPage());
        QTRY_VERIFY(!page->courseGrid()->cards().isEmpty());
        QVERIFY(page->courseGrid()->cards().first()->deleteButton());
        QTRY_VERIFY(!m_ui->home->loading());
        // Waiting for loading and the busy overlay to end keeps the snapshot free of the spinner.
        QTRY_VERIFY(!BusyOverlay::isBusy(shell));
        ScreenHarness::snap(m_ui->router.window(), u"home_admin_1280"_s);
        QTest::mouseClick(shell->addCourseButton(), Qt::LeftButton);
        // The add-course button pushes the content form.
        QTRY_COMPARE(m_ui->router.depth(), 2);
        QCOMPARE(m_ui->router.top()->property("routeName").toString(), HomeRoutes::contentFormName());
    }

    void shellPagesAndBack()
    {
        m_ui->show(Route::home());
        auto *shell = m_ui->top<HomeScreen>();
        QVERIFY(!shell->addBannerButton());
        QVERIFY(!shell->addCourseButton());
        // The shell opens on page 0, the home page, with five labelled items.
        QCOMPARE(shell->selectedIndex(), 0);
        QVERIFY(qobject_cast<HomePage *>(shell->currentPage()));
        const QStringList labels{u"Home"_s, u"My Courses"_s, u"Notification"_s, u"Downloads"_s,
                                 u"Settings"_s};
        for (int i = 0; i < HomeScreen::kPageCount; ++i)
            QCOMPARE(shell->navItem(i)->text(), labels[i]);
        QTRY_VERIFY(!m_ui->home->loading());
        QTRY_VERIFY(!BusyOverlay::isBusy(shell));
        ScreenHarness::snap(m_ui->router.window(), u"home_screen_1280"_s);
        // Item 3 is Downloads; choosing it checks its item and replaces the home page.
        QTest::mouseClick(shell->navItem(3), Qt::LeftButton);
        QCOMPARE(shell->selectedIndex(), 3);
        QVERIFY(shell->navItem(3)->isChecked());
        QVERIFY(!qobject_cast<HomePage *>(shell->currentPage()));
        ScreenHarness::snap(m_ui->router.window(), u"home_screen_downloads"_s);
        // The back action never closes the shell.
        QVERIFY(!m_ui->router.back());
        QTest::keyClick(m_ui->router.window(), Qt::Key_Escape);
        QCOMPARE(m_ui->router.top(), shell);
        // Coming back builds the home page afresh.
        QTest::mouseClick(shell->navItem(0), Qt::LeftButton);
        // Choosing item 0 again gives a home page once more.
        QVERIFY(qobject_cast<HomePage *>(shell->currentPage()));
        m_ui->router.resize(600, 720);
        ScreenHarness::snap(m_ui->router.window(), u"home_screen_600"_s);
    }

    // The shell says once, in the log, when the first page is complete with its pictures:
    // the memory benchmark measures at that moment.
    void shellReportsTheLoadedHomePage()
    {
        // Log lines are collected for this case only; the guard removes the sink even when a check
        // fails.
        QStringList lines;
        Log::setSink([&lines](LogLevel, const QString &line) { lines.append(line); });
        const auto restore = qScopeGuard([] { Log::setSink({}); });
        m_ui->show(Route::home());
        auto *shell = m_ui->top<HomeScreen>();
        auto *page = qobject_cast<HomePage *>(shell->currentPage());
        QVERIFY(page);
        const auto loaded = [&lines] { return lines.filter(u"Home page loaded: "_s); };
        QTRY_COMPARE(loaded().size(), 1);
        // Three courses and two banners were seeded, so the five pictures are the three course
        // images plus the two banner images.
        QCOMPARE(loaded().first(), u"Home page loaded: 3 courses, 2 banners, 5 pictures"_s);
        QVERIFY(!page->picturesPending());
        for (const CourseCard *card : page->courseGrid()->cards())
            QVERIFY(card->hasImage());
        for (int i = 0; i < page->carousel()->slideCount(); ++i)
            QVERIFY(page->carousel()->hasSlideImage(i));
        // A reload does not say it again.
        QCoro::waitFor(m_ui->home->init());
        // Reloading the controller does not write the line again.
        QCOMPARE(loaded().size(), 1);
    }

    // Each kind's title and message are compared exactly as the placeholder writes them.
    void noDataTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        using K = NoDataWidget::Kind;
        QTest::newRow("departments") << int(K::Departments) << u"No departments found !"_s
                                     << u"No departments were not added by teacher"_s;
        QTest::newRow("my semesters")
            << int(K::MySemesters) << u"No semester's found !"_s << u"No Semesters are subscribed by you"_s;
        QTest::newRow("semesters") << int(K::Semesters) << u"No semester's found !"_s
                                   << u"No Semesters were not added by teacher"_s;
        QTest::newRow("subjects") << int(K::Subjects) << u"No subject's found !"_s
                                  << u"No subjects were not added by teacher"_s;
        QTest::newRow("recorded classes") << int(K::RecordedClasses) << u"No recorded classes found !"_s
                                          << u"No recorded classes were not added by teacher"_s;
        QTest::newRow("notes") << int(K::Notes) << u"No note's found !"_s
                               << u"No notes were not added by teacher"_s;
        QTest::newRow("mcqs") << int(K::Mcqs) << u"No mcq's found !"_s
                              << u"No mcq were not added by teacher"_s;
        QTest::newRow("mock tests") << int(K::MockTests) << u"No mock tests found !"_s
                                    << u"No mock tests were not added by teacher"_s;
        QTest::newRow("transactions") << int(K::Transactions) << u"No transactions found !"_s
                                      << u"No transactions were not added by teacher"_s;
    }

    void noDataTexts()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, message);
        NoDataWidget widget(static_cast<NoDataWidget::Kind>(kind));
        QCOMPARE(widget.title(), title);
        QCOMPARE(widget.message(), message);
        // Only the subjects placeholder is snapshotted, at 400 by 300.
        if (kind == int(NoDataWidget::Kind::Subjects)) {
            widget.resize(400, 300);
            ScreenHarness::snap(&widget, u"no_data"_s);
        }
    }

private:
    // A picture in the service's media folder, and its public address.
    QString picture(const QString &name, const QColor &colour, const QString &caption)
    {
        // A 640 by 360 (16:9) image: a diagonal gradient from a lighter to a darker shade of the
        // colour, with the caption in translucent white over it.
        QImage image(640, 360, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient fill(0, 0, 640, 360);
        fill.setColorAt(0, colour.lighter(140));
        fill.setColorAt(1, colour.darker(160));
        painter.fillRect(image.rect(), fill);
        painter.setPen(QColor(255, 255, 255, 120));
        QFont font;
        font.setPixelSize(48);
        painter.setFont(font);
        painter.drawText(image.rect().adjusted(24, 24, -24, -24),
                         Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, caption);
        painter.end();
        // Saved in the service's media folder, so the returned uploads address serves it.
        image.save(QDir(m_ui->service.mediaDir()).filePath(name));
        return m_ui->service.uploadsUrl() + name;
    }

    bool addBanner(int i)
    {
        // The id's last digit is i, the same number as the picture's name.
        const QString id = u"b0000000-0000-4000-8000-00000000000%1"_s.arg(i);
        // The hue steps by 70 degrees and wraps at 360: banner 0 gets 0, banner 1 gets 70, banner
        // 9 gets 630 % 360 = 270.
        const QString image = picture(u"banner%1.png"_s.arg(i), QColor::fromHsv((i * 70) % 360, 160, 200),
                                      u"Semester %1 classes are live"_s.arg(i + 1));
        return m_ui->service.put(u"banners"_s, id,
                                 Json{{"id", id.toStdString()}, {"image", image.toStdString()}});
    }

    bool removeBanner(int i)
    {
        const QString id = u"b0000000-0000-4000-8000-00000000000%1"_s.arg(i);
        // The banner to delete is built from just its id and picture address.
        AppBanner::Changes changes;
        changes.id = id;
        changes.image = m_ui->service.uploadsUrl() + u"banner%1.png"_s.arg(i);
        const AppBanner banner = AppBanner().copyWith(changes);
        // Waits for the deletion and reports false when the result carries no details.
        return QCoro::waitFor(banner.delete_()).details.value_or(false);
    }

    // Sets the app-wide administrator flag as a sign-in would.
    void signInAs(bool admin)
    {
        // The administrator is seeded only once across cases, as m_adminSeeded records.
        if (admin && !m_adminSeeded) {
            m_ui->seedUser({{"id", kAdmin.toStdString()}, {"name", "Staff"}, {"is_admin", 1}});
            m_adminSeeded = true;
        }
        // Stores the chosen uid and signed-in state, then fetches the user so the administrator
        // flag follows the seeded record, which the comparison checks.
        SharedPreferencesServices::setUid(admin ? kAdmin : kStudent);
        SharedPreferencesServices::setIsLoggedIn(true);
        QCoro::waitFor(m_ui->auth->getUser());
        QCOMPARE(AuthController::isAdminUser(), admin);
    }

    // Created in initTestCase and reset in cleanupTestCase, so its service runs for the whole test
    // run.
    std::unique_ptr<ScreenHarness> m_ui;
    // Whether the administrator user has been put into the service yet.
    bool m_adminSeeded = false;
};

// Builds the application and runs every private slot above in order.
QTEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
