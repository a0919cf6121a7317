// Turning the home shell's pages by dragging with the mouse, against a real
// qn-service: the events go through the window as a real pointer's would, so
// the widget under the press grabs the pointer exactly as on a desktop.

#include "e2e/screen_harness.h"
#include "ui/home/course_card.h"
#include "ui/home/course_grid.h"
#include "ui/home/home_page.h"
#include "ui/home/home_routes.h"
#include "ui/home/home_screen.h"
#include "ui/home/mock_test_tile.h"
#include "ui/widgets/busy_overlay.h"
#include "ui/widgets/carousel.h"
#include "ui/widgets/drag_swipe.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString kStudent = u"5b0c1a52-3d1e-4f4a-9c31-0a1b2c3d4e21"_s;

// Presses at start (in from's coordinates), moves by delta in a few steps and releases.
void drag(QWidget *from, QPoint start, QPoint delta)
{
    QWidget *top = from->window();
    QWindow *window = top->windowHandle();
    QVERIFY(window);
    const QPoint begin = from->mapTo(top, start);
    QTest::mousePress(window, Qt::LeftButton, {}, begin);
    constexpr int steps = 6;
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, begin + delta * i / steps);
    QTest::mouseRelease(window, Qt::LeftButton, {}, begin + delta);
}

} // namespace

class TestHomeSwipe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_ui = std::make_unique<ScreenHarness>();
        QString error;
        QVERIFY2(m_ui->start(&error), qPrintable(error));
        for (int i = 1; i <= 2; ++i) {
            const QString id = u"c0000000-0000-4000-8000-00000000010%1"_s.arg(i);
            QVERIFY(m_ui->service.put(u"courses"_s, id,
                                      Json{{"id", id.toStdString()},
                                           {"name", u"Course %1"_s.arg(i).toStdString()},
                                           {"description", "Notes and recorded classes"},
                                           {"image", ""}}));
        }
        // Banners whose pictures cannot be had, like the courses'.
        for (int i = 1; i <= 2; ++i) {
            const QString id = u"b0000000-0000-4000-8000-00000000010%1"_s.arg(i);
            QVERIFY(m_ui->service.put(u"banners"_s, id, Json{{"id", id.toStdString()}, {"image", ""}}));
        }
        m_ui->seedUser({{"id", kStudent.toStdString()}, {"name", "Asha"}});
    }

    void cleanupTestCase() { m_ui.reset(); }

    void init()
    {
        m_ui->reset(QString::fromLatin1(QTest::currentTestFunction()));
        SharedPreferencesServices::setUid(kStudent);
        SharedPreferencesServices::setIsLoggedIn(true);
        QCoro::waitFor(m_ui->auth->getUser());
        m_ui->show(Route::home());
        m_shell = m_ui->top<HomeScreen>();
        QVERIFY(m_shell);
        QVERIFY(QTest::qWaitForWindowExposed(m_ui->router.window()));
        QTRY_VERIFY(!m_ui->home->loading());
        QTRY_VERIFY(!BusyOverlay::isBusy(m_shell));
        QTRY_VERIFY(!homePage()->courseGrid()->cards().isEmpty());
    }

    // A long sideways drag turns the page even when it starts on a card, which then stays shut.
    void dragLeftThenRightTurnsThePages()
    {
        CourseCard *card = homePage()->courseGrid()->cards().first();
        const QPoint middle = card->rect().center();
        drag(card, middle, QPoint(-(DragSwipe::kTurnDistance + 40), 0));
        QCOMPARE(m_shell->selectedIndex(), 1);
        QVERIFY(m_shell->navItem(1)->isChecked());
        QVERIFY(!homePage());
        QCOMPARE(m_ui->router.depth(), 1);
        QVERIFY(!m_shell->dragSwipe()->dragging());

        QWidget *page = m_shell->currentPage();
        drag(page, page->rect().center(), QPoint(DragSwipe::kTurnDistance + 40, 0));
        QCOMPARE(m_shell->selectedIndex(), 0);
        QVERIFY(m_shell->navItem(0)->isChecked());
        QVERIFY(homePage());
    }

    // Holding a card past the long-press time while dragging is a swipe, not a long press.
    void slowDragOnACardIsNoLongPress()
    {
        CourseCard *card = homePage()->courseGrid()->cards().first();
        QWindow *window = m_ui->router.window()->windowHandle();
        const QPoint begin = card->mapTo(m_ui->router.window(), card->rect().center());
        QTest::mousePress(window, Qt::LeftButton, {}, begin);
        QVERIFY(card->longPressPending());
        QTest::mouseMove(window, begin - QPoint(30, 0));
        // Taken as a swipe: the card's press is over, so no long press can come of it.
        QVERIFY(m_shell->dragSwipe()->dragging());
        QVERIFY(!card->longPressPending());
        QTest::mouseMove(window, begin - QPoint(DragSwipe::kTurnDistance + 40, 0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, begin - QPoint(DragSwipe::kTurnDistance + 40, 0));
        QCOMPARE(m_shell->selectedIndex(), 1);
        QVERIFY(!Toast::current(m_shell));
        QCOMPARE(m_ui->router.depth(), 1);
    }

    void dragsThatLeaveThePage_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QPoint>("delta");
        QTest::newRow("right on the first page") << u"card"_s << QPoint(DragSwipe::kTurnDistance * 2, 0);
        QTest::newRow("short, on a card") << u"card"_s << QPoint(-(DragSwipe::kTurnDistance - 20), 0);
        QTest::newRow("vertical") << u"tagline"_s
                                  << QPoint(-(DragSwipe::kTurnDistance + 20), DragSwipe::kTurnDistance * 3);
        QTest::newRow("selecting text in the search box")
            << u"search"_s << QPoint(-DragSwipe::kTurnDistance * 2, 0);
    }

    // None of these turns the page, and none opens the card it started on.
    void dragsThatLeaveThePage()
    {
        QFETCH(QString, start);
        QFETCH(QPoint, delta);
        HomePage *page = homePage();
        if (start == u"search"_s)
            QTest::keyClicks(page->searchBox(), u"Course"_s);
        QWidget *from = start == u"card"_s ? static_cast<QWidget *>(page->courseGrid()->cards().first())
            : start == u"tagline"_s        ? static_cast<QWidget *>(page->tagline())
                                           : static_cast<QWidget *>(page->searchBox());
        const QPoint at =
            start == u"search"_s ? QPoint(from->width() - 40, from->height() / 2) : QPoint(40, 20);
        drag(from, at, delta);
        QCOMPARE(m_shell->selectedIndex(), 0);
        QCOMPARE(homePage(), page);
        QCOMPARE(m_ui->router.depth(), 1);
        QVERIFY(!m_shell->dragSwipe()->dragging());
    }

    // The carousel moves its own slides under a drag, both ways; the shell stays on its page.
    void dragOnTheCarouselMovesItsSlidesOnly()
    {
        Carousel *carousel = homePage()->carousel();
        QTRY_COMPARE(carousel->slideCount(), 2);
        carousel->setAutoPlayInterval(60'000);
        QTRY_COMPARE(carousel->position(), std::round(carousel->position()));
        const int first = carousel->currentIndex();
        const QPoint middle = carousel->rect().center();
        drag(carousel, middle, QPoint(-(DragSwipe::kTurnDistance * 2), 0));
        QCOMPARE(m_shell->selectedIndex(), 0);
        QTRY_COMPARE(carousel->currentIndex(), (first + 1) % 2);
        drag(carousel, middle, QPoint(DragSwipe::kTurnDistance * 2, 0));
        QCOMPARE(m_shell->selectedIndex(), 0);
        QTRY_COMPARE(carousel->currentIndex(), first);
        QCOMPARE(m_ui->router.depth(), 1);
    }

    // While the catalogue loads, the veil lies over the home page only: the bars still answer.
    void loadingVeilsThePageNotTheBars()
    {
        HomePage *page = homePage();
        QCoro::Task<void> reload = m_ui->home->init();
        QVERIFY(m_ui->home->loading());
        auto *veil = page->findChild<BusyOverlay *>(u"busyOverlay"_s, Qt::FindDirectChildrenOnly);
        QVERIFY(veil);
        QCOMPARE(veil->geometry(), page->rect());
        QVERIFY(
            !m_ui->router.window()->findChild<BusyOverlay *>(u"busyOverlay"_s, Qt::FindDirectChildrenOnly));
        ScreenHarness::snap(m_ui->router.window(), u"home_loading_veil"_s);
        QTest::mouseClick(m_shell->navItem(3), Qt::LeftButton);
        QCOMPARE(m_shell->selectedIndex(), 3);
        QCoro::waitFor(std::move(reload));
        QVERIFY(!BusyOverlay::isBusy(m_shell));
    }

    // Pictures that could not be had leave the dark tiles and are not counted as loaded.
    void failedPicturesAreNotCounted()
    {
        HomePage *page = homePage();
        QTRY_VERIFY(!page->picturesPending());
        QCOMPARE(page->courseGrid()->cards().size(), 2);
        QCOMPARE(page->carousel()->slideCount(), 2);
        QCOMPARE(page->pictureCount(), 0);
    }

    // A click, even one that wobbles a little, still opens the course.
    void clickOnACardStillOpensIt()
    {
        CourseCard *card = homePage()->courseGrid()->cards().first();
        drag(card, card->rect().center(), QPoint(2, 1));
        QTRY_COMPARE(m_ui->router.depth(), 2);
        QCOMPARE(m_ui->router.top()->property("routeName").toString(), HomeRoutes::departmentName());
        QCOMPARE(m_shell->selectedIndex(), 0);
    }

    // In a narrow window, scrolled to the bottom: a drag on the mock-test tile turns the page
    // and does not open the tests.
    void narrowWindowScrolledDown()
    {
        m_ui->router.resize(480, 800);
        HomePage *page = homePage();
        auto *scroll = page->findChild<QScrollArea *>();
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        ScreenHarness::snap(m_ui->router.window(), u"home_480_bottom"_s);
        QWidget *tile = page->mockTestTile();
        QVERIFY(tile->visibleRegion().boundingRect().height() > 40);
        const QPoint at = tile->visibleRegion().boundingRect().center();
        drag(tile, at, QPoint(-(DragSwipe::kTurnDistance + 10), 6));
        QCOMPARE(m_shell->selectedIndex(), 1);
        QCOMPARE(m_ui->router.depth(), 1);
    }

    // The bottom bar's buttons sit outside the pager and keep working.
    void bottomBarStillTurnsThePages()
    {
        QWidget *item = m_shell->navItem(4);
        drag(item, item->rect().center(), QPoint(0, 0));
        QCOMPARE(m_shell->selectedIndex(), 4);
        drag(item, item->rect().center(), QPoint(-DragSwipe::kTurnDistance * 2, 0));
        QCOMPARE(m_shell->selectedIndex(), 4);
    }

private:
    HomePage *homePage() const
    {
        return m_shell ? qobject_cast<HomePage *>(m_shell->currentPage()) : nullptr;
    }

    std::unique_ptr<ScreenHarness> m_ui;
    QPointer<HomeScreen> m_shell;
};

QTEST_MAIN(TestHomeSwipe)
#include "tst_home_swipe.moc"
