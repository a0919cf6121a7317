// The navigation stack as screens and core use it: results handed back on
// close, history cleared by pushReplacementAll, refused conditional pushes,
// the back action, and the navigator core talks through.

#include "core/config/routes.h"
#include "ui/app/ui_navigator.h"
#include "ui/navigation/router_view.h"
#include "ui/navigation/screen_factory.h"
#include "ui/navigation/sise_pp.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/toast.h"

#include <QApplication>
#include <QCoroTask>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

// Each test starts from a fresh 1000 by 1000 window whose only child is a RouterView holding one
// page named "first". init builds it and cleanup destroys it, so no page, result or toast carries
// over from one test to the next.
class TstRouter : public QObject
{
    Q_OBJECT

private:
    // Owns the top-level window; resetting it deletes the router and every page on its stack,
    // because they are all its children.
    std::unique_ptr<QWidget> m_window;
    // Not owned: it points at the child of m_window and is valid only between init and cleanup.
    RouterView *m_router = nullptr;

    // Builds an empty page that tests tell apart by object name. StrongFocus lets the page take
    // keyboard focus, which the focus check after a push and the Escape clicks sent by pressBack
    // rely on.
    QWidget *page(const QString &name)
    {
        auto *w = new QWidget;
        w->setObjectName(name);
        w->setFocusPolicy(Qt::StrongFocus);
        return w;
    }

    // Escape sent to the top page is the back action these tests use.
    void pressBack() { QTest::keyClick(m_router->top(), Qt::Key_Escape); }

private Q_SLOTS:
    // The theme and its style sheet go on the application once, before any test, so every page and
    // label below is styled as the application styles it.
    void initTestCase() { AppTheme::main(*qApp); }

    // The router fills the window with no margins, so the sizes checked in sizesFollowTheWindow
    // come straight from the window. setRoot makes it the stack that calls with a nullptr context
    // use. The window must be exposed and active before focus and screen grabs mean anything.
    // Pushing "first" makes every test start at depth 1.
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 1000);
        m_router = new RouterView(m_window.get());
        auto *column = new QVBoxLayout(m_window.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_router);
        RouterView::setRoot(m_router);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QApplication::setActiveWindow(m_window.get());
        m_router->push(page(u"first"_s));
    }

    // The root is unset before the window goes, so the registered root never points at a deleted
    // router.
    void cleanup()
    {
        RouterView::setRoot(nullptr);
        m_window.reset();
    }

    // A pop called from any widget inside a page closes that page and hands its value to whoever
    // pushed it.
    void popHandsTheResultToTheOpener()
    {
        QWidget *second = page(u"second"_s);
        auto *done = new QPushButton(u"Done"_s, second);
        // The button is also the context object, so the connection dies with the page.
        connect(done, &QPushButton::clicked, done, [done] { WRouterPP::pop(done, 42); });
        // The returned task finishes only when the pushed page closes, with the value it was
        // closed with.
        auto opened = WRouterPP::push(m_router->top(), second);
        QCOMPARE(m_router->depth(), 2);
        QCOMPARE(m_router->currentWidget(), second);

        QTest::mouseClick(done, Qt::LeftButton);
        // waitFor runs the event loop until the task is done; 42 comes back wrapped in a QVariant.
        QCOMPARE(QCoro::waitFor(std::move(opened)), QVariant(42));
        QCOMPARE(m_router->depth(), 1);
        QCOMPARE(m_router->top()->objectName(), u"first"_s);
    }

    // Opening and closing a page play the short transition; a picture of the
    // window taken meanwhile shows where it is going, and the new page has the keys at once.
    void pagesChangeWithAShortTransition()
    {
        // The push of "first" in init may still be animating; waiting for it lets the next check
        // see a transition that this push started.
        QTRY_VERIFY(!m_router->transitionRunning());
        QWidget *second = page(u"second"_s);
        second->setAutoFillBackground(true);
        QPalette green = second->palette();
        green.setColor(QPalette::Window, QColor(0x10, 0xA0, 0x40));
        second->setPalette(green);
        auto opened = WRouterPP::push(m_router->top(), second);
        QVERIFY(m_router->transitionRunning());
        // On screen the page leaving still shows as the transition starts...
        m_window->repaint();
        // grabWindow reads what the screen really shows, not what the widgets would paint. For a
        // 1000 by 1000 window, point 500,500 is its centre.
        const QImage screen = m_window->screen()->grabWindow(m_window->winId()).toImage();
        QVERIFY(screen.pixelColor(500, 500) != QColor(0x10, 0xA0, 0x40));
        // ...while a picture of the window shows the page that comes.
        QCOMPARE(m_window->grab().toImage().pixelColor(500, 500), QColor(0x10, 0xA0, 0x40));
        // Focus moves to the new page at once, without waiting for the transition to end.
        QCOMPARE(QApplication::focusWidget(), second);
        QTRY_VERIFY(!m_router->transitionRunning());
        // The widget that draws the transition is named pageTransition and must be gone once it
        // ends.
        QVERIFY(!m_router->findChild<QWidget *>(u"pageTransition"_s));
        m_window->repaint();
        QCOMPARE(m_window->screen()->grabWindow(m_window->winId()).toImage().pixelColor(500, 500),
                 QColor(0x10, 0xA0, 0x40));
        // Going back plays the transition as well, and the opener's task ends with no value.
        pressBack();
        QVERIFY(m_router->transitionRunning());
        QVERIFY(!QCoro::waitFor(std::move(opened)).isValid());
        QTRY_VERIFY(!m_router->transitionRunning());
        // A stack that is not on screen changes pages without one.
        m_window->hide();
        // The window is hidden here, so this push must not start a transition.
        WRouterPP::push(m_router->top(), page(u"third"_s));
        QVERIFY(!m_router->transitionRunning());
    }

    // Back closes the top page with an invalid QVariant. A second back, on a one-page stack,
    // leaves the stack as it is.
    void backClosesWithoutValue()
    {
        auto opened = WRouterPP::push(m_router->top(), page(u"second"_s));
        pressBack();
        const QVariant result = QCoro::waitFor(std::move(opened));
        QVERIFY(!result.isValid());
        QCOMPARE(m_router->depth(), 1);
        // The only page stays: the window is closed to leave.
        pressBack();
        QCOMPARE(m_router->depth(), 1);
        QCOMPARE(m_router->top()->objectName(), u"first"_s);
    }

    // pushReplacement takes the place of the top page only: "second" is closed without a value,
    // "first" stays under "third", so depth stays at 2. The value given when "third" is popped
    // reaches the task that replaced "second".
    void pushReplacementSwapsTheTopOnly()
    {
        // With a nullptr context the push goes to the router registered with setRoot.
        auto replaced = WRouterPP::push(nullptr, page(u"second"_s));
        auto third = WRouterPP::pushReplacement(nullptr, page(u"third"_s));
        QVERIFY(!QCoro::waitFor(std::move(replaced)).isValid());
        QCOMPARE(m_router->depth(), 2);
        WRouterPP::pop(m_router->top(), u"ok"_s);
        QCOMPARE(QCoro::waitFor(std::move(third)), QVariant(u"ok"_s));
        QCOMPARE(m_router->top()->objectName(), u"first"_s);
    }

    // After pushReplacementAll only the new page is left. Both earlier tasks end without a value,
    // and back() returns false because there is nothing under it.
    void pushReplacementAllClearsTheHistory()
    {
        auto second = WRouterPP::push(nullptr, page(u"second"_s));
        auto third = WRouterPP::push(nullptr, page(u"third"_s));
        auto only = WRouterPP::pushReplacementAll(m_router->top(), page(u"only"_s));
        QCOMPARE(m_router->depth(), 1);
        QCOMPARE(m_router->top()->objectName(), u"only"_s);
        // Everyone waiting on a removed screen hears it closed without a value.
        QVERIFY(!QCoro::waitFor(std::move(second)).isValid());
        QVERIFY(!QCoro::waitFor(std::move(third)).isValid());

        QVERIFY(!m_router->back());
        pressBack();
        QCOMPARE(m_router->depth(), 1);
        QCOMPARE(m_router->top()->objectName(), u"only"_s);
    }

    // When the condition is false, the builder is never called, a toast with the fixed refusal
    // text appears over the window, and the task ends with no value. When it is true, the Route is
    // built and pushed, and its name is stored in the routeName property.
    void pushIfRefusesWithItsToast()
    {
        bool built = false;
        auto refused = WRouterPP::pushIf(m_router->top(), false, [&] {
            built = true;
            return page(u"secret"_s);
        });
        QVERIFY(!QCoro::waitFor(std::move(refused)).isValid());
        QVERIFY(!built);
        QCOMPARE(m_router->depth(), 1);
        Toast *toast = Toast::current(m_window.get());
        QVERIFY(toast);
        QCOMPARE(toast->text(), u"You don't have access to this content !"_s);
        QVERIFY(toast->isVisible());

        auto allowed = WRouterPP::pushIf(m_router->top(), true, Route(u"chapter"_s));
        QCOMPARE(m_router->depth(), 2);
        QCOMPARE(m_router->top()->property("routeName").toString(), u"chapter"_s);
        // popAction returns a callable; calling it pops the page it was made for.
        WRouterPP::popAction(m_router->top())();
        QVERIFY(!QCoro::waitFor(std::move(allowed)).isValid());
        QCOMPARE(m_router->depth(), 1);
    }

    // A page marked with setBackRefused ignores both Escape and the mouse's back button, so depth
    // stays at 2. pop from code still closes it and delivers its value.
    void backIsRefusedOnTheShell()
    {
        QWidget *shell = page(u"shell"_s);
        RouterView::setBackRefused(shell);
        auto opened = WRouterPP::push(nullptr, shell);
        pressBack();
        QTest::mouseClick(m_router, Qt::BackButton);
        QCOMPARE(m_router->depth(), 2);
        QCOMPARE(m_router->top(), shell);
        // Code may still close it.
        WRouterPP::pop(shell, true);
        QCOMPARE(QCoro::waitFor(std::move(opened)), QVariant(true));
    }

    // A route with no registered builder opens a page named "placeholder" that holds a label. Its
    // title comes from the route name: "grant-test-record" becomes "Grant test record". A
    // registered builder is handed the Route, so route.text("who") reads "ada" from its Json.
    void unregisteredRouteShowsItsTitle()
    {
        const QString name = u"grant-test-record"_s;
        QVERIFY(!ScreenFactory::isRegistered(name));
        WRouterPP::push(nullptr, Route(name));
        QCOMPARE(m_router->top()->objectName(), u"placeholder"_s);
        QVERIFY(m_router->top()->findChild<QLabel *>());
        QCOMPARE(ScreenFactory::title(name), u"Grant test record"_s);

        ScreenFactory::registerRoute(u"registered"_s, [](const Route &route) {
            auto *w = new QLabel(route.text("who"));
            w->setObjectName(u"registeredScreen"_s);
            return w;
        });
        WRouterPP::push(nullptr, Route(u"registered"_s, Json{{"who", "ada"}}));
        QCOMPARE(m_router->top()->objectName(), u"registeredScreen"_s);
        QCOMPARE(qobject_cast<QLabel *>(m_router->top())->text(), u"ada"_s);
        QCOMPARE(m_router->top()->property("routeName").toString(), u"registered"_s);
    }

    // UiNavigator drives the same router. openForAnswer turns the popped true into
    // std::optional<bool>(true). confirm shows an overlay named confirmDialog with a button named
    // confirm: the click answers true and Escape answers false. replaceAll leaves one page.
    void navigatorOpensReplacesAndAsks()
    {
        UiNavigator navigator(m_router);
        auto opened = navigator.openForAnswer(Route::activateExam(Json::object()));
        QCOMPARE(m_router->top()->property("routeName").toString(), Route::activateExamName());
        WRouterPP::pop(m_router->top(), true);
        QCOMPARE(QCoro::waitFor(std::move(opened)), std::optional<bool>(true));

        navigator.showToast(u"Saved"_s);
        QCOMPARE(Toast::current(m_window.get())->text(), u"Saved"_s);

        auto asked =
            navigator.confirm({u"Confirm Delete ?"_s, u"It cannot be undone."_s, u"Delete"_s, u"Cancel"_s});
        auto *confirm = m_window->findChild<QPushButton *>(u"confirm"_s);
        QVERIFY(confirm);
        QCOMPARE(confirm->text(), u"Delete"_s);
        QTest::mouseClick(confirm, Qt::LeftButton);
        QCOMPARE(QCoro::waitFor(std::move(asked)), true);

        auto escaped = navigator.confirm({u"Confirm Delete ?"_s, {}, u"Yes"_s, u"No"_s});
        QWidget *overlay = m_window->findChild<QWidget *>(u"confirmDialog"_s);
        QVERIFY(overlay);
        QTest::keyClick(overlay, Qt::Key_Escape);
        QCOMPARE(QCoro::waitFor(std::move(escaped)), false);

        navigator.replaceAll(Route::signIn());
        QCOMPARE(m_router->depth(), 1);
        QCOMPARE(m_router->top()->property("routeName").toString(), Route::signInName());
    }

    // These checks expect height to be 0.8 of the window height (800 for 1000, 400 for 500) and
    // width to be the full window width, read again after every resize.
    void sizesFollowTheWindow()
    {
        QCOMPARE(SisePP::height(m_router->top()), 800.0);
        QCOMPARE(SisePP::width(m_router->top()), 1000.0);
        m_window->resize(640, 500);
        QCOMPARE(SisePP::height(m_router->top()), 400.0);
        QCOMPARE(SisePP::width(m_router->top()), 640.0);
    }

    // Labels made in a text style keep the style's size and weight on screen,
    // under the application's sheet and inside a card with a sheet of its own.
    void textStylesHoldUnderTheSheet()
    {
        // One label, with the pixel size and weight it must still have once style sheets are
        // applied.
        struct Case
        {
            StyledLabel *label;
            int size;
            QFont::Weight weight;
        };
        // Each case expects an explicit size to win, then subtitle's own 14, and the style passed
        // to styled to supply both size and weight.
        const Case cases[] = {
            {MyText::title(u"Login"_s, {.size = 22}), 22, QFont::Bold},
            {MyText::subtitle(u"Enter your phone number to proceed"_s), 14, QFont::Normal},
            {MyText::captions(u"Agree"_s, {.size = 11}), 11, QFont::Normal},
            {MyText::styled(u"Heavy"_s, MyText::subtitleStyle({.size = 30, .weight = QFont::Black})), 30,
             QFont::Black},
        };
        // Cards give themselves a sheet of their own, as most screens do.
        auto *card = new QFrame(m_router->top());
        // The sheet picks the card out by object name, just as screen sheets do.
        card->setObjectName(u"card"_s);
        card->setStyleSheet(u"QFrame#card { background: white; border-radius: 12px; }"_s);
        auto *column = new QVBoxLayout(card);
        for (const Case &c : cases)
            column->addWidget(c.label);
        card->show();
        for (const Case &c : cases) {
            // The font is read only after polishing, so the size and weight checked are the ones
            // left once both sheets have been applied.
            c.label->ensurePolished();
            QCOMPARE(c.label->font().pixelSize(), c.size);
            QCOMPARE(c.label->font().weight(), c.weight);
        }
    }
};

// QTEST_MAIN creates the QApplication and runs the slots in the order they are declared.
QTEST_MAIN(TstRouter)
#include "tst_router.moc"
