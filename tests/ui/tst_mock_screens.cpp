// The mock test screens against a real qn-service, driven by mouse and keys:
// the test list and its cards, opening a free test, refusing and then buying
// a paid one through the offline test checkout, taking a test from its start
// to its submission and review, the countdown submitting after the quiz
// screen was closed, the whole quiz from the keyboard, the administrator's
// results, and the tests that cannot be opened or started.

#include "core/mock_test/mock_provider.h"
#include "core/models/local_date_time.h"
#include "e2e/screen_harness.h"
#include "fixtures/catalogue_records.h"
#include "platform/platform_registry.h"
#include "plugins/test_checkout.h"
#include "ui/app/confirm_dialog_view.h"
#include "ui/app/ui_navigator.h"
#include "ui/home/home_routes.h"
#include "ui/mock/mock_routes.h"
#include "ui/mock/mock_test_card.h"
#include "ui/mock/mock_test_screen.h"
#include "ui/mock/quiz_expired.h"
#include "ui/mock/quiz_option_row.h"
#include "ui/mock/quiz_questions.h"
#include "ui/mock/quiz_screen.h"
#include "ui/mock/quiz_submitted.h"
#include "ui/mock/quiz_unreadable.h"
#include "ui/mock/quiz_upcoming.h"
#include "ui/mock/result_row.h"
#include "ui/mock/view_all_results.h"
#include "ui/mock/view_submittion.h"
#include "ui/navigation/screen_factory.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/top_bar.h"
#include "ui/widgets/paged_list.h"
#include "ui/widgets/toast.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QToolButton>

#include <tuple>

using namespace Qt::StringLiterals;
using fixtures::s;

namespace {

// Each test function begins signed in as kStudent, through init(). kAdmin is the only user seeded
// with is_admin set, so signInAs expects the harness to report an administrator for it alone.
const QString kStudent = u"a5000000-0000-4000-8000-000000000001"_s;
const QString kAdmin = u"a5000000-0000-4000-8000-000000000002"_s;
// Listed first, so that both cards are in view.
const QString kFree = u"b5000000-0000-4000-8000-000000000001"_s; // open now, three questions
// Not free, so its card offers Subscribe. The price of 49 is shown as "₹49" on the card and as "₹
// 49.00" in the checkout.
const QString kPaid = u"b5000000-0000-4000-8000-000000000002"_s; // open now, ₹49, three questions
// It is the only shared test seeded with negative marks (0.5), and the expected score of "1.5 / 3"
// depends on that.
const QString kTaken = u"b5000000-0000-4000-8000-000000000003"_s; // taken from start to submit
const QString kKeys = u"b5000000-0000-4000-8000-000000000004"_s; // taken from the keyboard
// Its window runs from 15:07:09 to 16:37:09, which is the 90 minutes the upcoming view is expected
// to show.
const QString kLater = u"b5000000-0000-4000-8000-000000000005"_s; // a window in 2031
// Its window runs from 09:00 to 10:30, which gives the "Time 90 Minutes" expected on the expired
// view.
const QString kClosed = u"b5000000-0000-4000-8000-000000000006"_s; // a 90-minute window in 2020
const QString kUnreadable = u"b5000000-0000-4000-8000-000000000007"_s; // "soon" as its start
// It is left out of the question loop in initTestCase, so it ends up with zero questions.
const QString kEmpty = u"b5000000-0000-4000-8000-000000000008"_s; // open, no questions
// It gets one question whose options text is empty, seeded apart from the shared questions.
const QString kNoOptions = u"b5000000-0000-4000-8000-000000000009"_s; // open, a question without options

// Adds seconds, as microseconds, to the current local time and returns it as service text. A
// negative count gives a past time, so inSeconds(-600) is ten minutes ago.
QString inSeconds(qint64 seconds)
{
    return LocalDateTime::fromMicrosecondsSinceEpoch(LocalDateTime::now().microsecondsSinceEpoch()
                                                     + seconds * 1000000)
        .toText();
}

// The search covers every descendant, not only direct children. isVisibleTo is judged against
// widget, so labels count even while widget itself is not on screen. The result has no set order
// and is only used with contains().
QStringList labelTexts(const QWidget *widget)
{
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>())
        if (label->isVisibleTo(widget) && !label->text().isEmpty())
            texts.append(label->text());
    return texts;
}

// Only cards the list has already built are searched, so this returns null until that card exists.
// Callers wait on it with QTRY_VERIFY or qWaitFor.
MockTestCard *cardOf(const PagedList *list, const QString &testId)
{
    for (QWidget *widget : list->builtCards())
        if (auto *card = qobject_cast<MockTestCard *>(widget); card && card->test().id() == testId)
            return card;
    return nullptr;
}

// The press and release go to the widget itself at its centre. A click on a card therefore reaches
// the card's own handler, not a child button lying under that point.
void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

// Test data is seeded once and shared by all test functions, while each function gets a fresh
// provider and a signed-in student. QTest runs the private slots in declaration order, so later
// functions see the service records written by earlier ones.
class TestMockScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fails the whole run with the harness's error text if the screen harness cannot start.
    void initTestCase()
    {
        m_ui = std::make_unique<ScreenHarness>();
        QString error;
        QVERIFY2(m_ui->start(&error), qPrintable(error));
        InstallationSettings settings = InstallationSettings::current();
        settings.razorpayKeyId = u"rzp_test_0123456789abcd"_s;
        InstallationSettings::setCurrent(settings);
        // The factory captures this and reads m_ui only when a checkout is made. Each checkout
        // dialog therefore belongs to the live router. cleanupTestCase clears the factory before
        // the harness is destroyed.
        PlatformRegistry::setPaymentCheckoutFactory(
            [this] { return std::make_unique<TestCheckout>(&m_ui->router); });

        // The window opens ten minutes ago and closes two hours ahead, 7800 seconds in all. That
        // is why the quiz reports "Time 130 Minutes" and a countdown starting at "130:0".
        const QString open = inSeconds(-600);
        const QString closes = inSeconds(2 * 3600);
        QVERIFY(putTest(kFree, "Data Structures", open, closes, true, 0, 0));
        QVERIFY(putTest(kPaid, "Mechanics Full Mock", open, closes, false, 49, 0));
        QVERIFY(putTest(kTaken, "Algorithms", open, closes, true, 0, 0.5));
        QVERIFY(putTest(kKeys, "Networks", open, closes, true, 0, 0));
        QVERIFY(putTest(kLater, "Finals", u"2031-03-05T15:07:09"_s, u"2031-03-05T16:37:09"_s, true, 0, 0));
        QVERIFY(putTest(kClosed, "Old", u"2020-01-10T09:00:00"_s, u"2020-01-10T10:30:00"_s, true, 0, 0));
        QVERIFY(putTest(kUnreadable, "Broken", u"soon"_s, closes, true, 0, 0));
        QVERIFY(putTest(kEmpty, "Empty", open, closes, true, 0, 0));
        QVERIFY(putTest(kNoOptions, "No options", open, closes, true, 0, 0));
        // Six tests share the same three questions. The correct indexes are comma-separated text:
        // "1" and "2" are single answers shown with radio buttons, and "0,2" gives the check boxes
        // of question 2.
        for (const QString &test : {kFree, kPaid, kTaken, kKeys, kLater, kClosed}) {
            QVERIFY(putQuestion(test, 1, "Which structure reads its i-th element in constant time?",
                                "Linked list,Array,Tree,Queue", "1"));
            QVERIFY(putQuestion(test, 2, "Which are linear? Select all that apply.", "Stack,Tree,Queue,Graph",
                                "0,2"));
            QVERIFY(putQuestion(test, 3, "Insertion at the head of a linked list costs", "O(n),O(log n),O(1)",
                                "2"));
        }
        // The empty options string makes the quiz report question 1 as having no options.
        QVERIFY(putQuestion(kNoOptions, 1, "A question", "", "0"));
        m_ui->seedUser({{"id", s(kStudent)}, {"name", "Asha"}, {"phone", "+919876500021"}});
        m_ui->seedUser({{"id", s(kAdmin)}, {"name", "Staff"}, {"phone", "+919876500022"}, {"is_admin", 1}});
        // seedUser reports no result of its own, so failures are counted on the harness and
        // checked once here.
        QCOMPARE(m_ui->seedFailures, 0);
    }

    // keyboardOnlyQuiz swaps the navigator; this puts the harness's navigator back before the
    // harness it belongs to is destroyed.
    void cleanupTestCase()
    {
        AppConst::setNavKey(&m_ui->navigator);
        PlatformRegistry::setPaymentCheckoutFactory(nullptr);
        m_ui.reset();
    }

    // The harness state is reset and labelled with the current test function's name. The short
    // success pause keeps the wait after a payment at 5 ms.
    void init()
    {
        m_ui->reset(QString::fromLatin1(QTest::currentTestFunction()));
        m_ui->home->setSuccessPause(std::chrono::milliseconds(5));
        // The previous provider is kept in m_retiredMocks instead of being destroyed, so it stays
        // alive until the test object goes.
        if (m_mock)
            m_retiredMocks.push_back(std::move(m_mock));
        m_mock = std::make_unique<MockProvider>();
        // A 20 ms retry delay keeps any retried loading from slowing the tests.
        m_mock->setRetryDelay(std::chrono::milliseconds(20));
        // The assertions read quiz state such as currentIndex, loading and countdownRunning from
        // m_mock, so it has to be the provider registered here.
        AppProviders::setMockProvider(m_mock.get());
        signInAs(kStudent);
    }

    // A free test shows "View" and opens on a click; a paid one offers "Subscribe"
    // and refuses to open; the one open test shows the start button.
    void freeTestOpensPaidTestIsRefused()
    {
        // The router is made the active window first, so the check below that nothing else took
        // the active window means something.
        m_ui->router.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_ui->router));
        auto *list = listScreen();
        QVERIFY(list);
        // No part of the screen opened as a window of its own and took the keys away.
        QCOMPARE(QApplication::activeWindow(), &m_ui->router);
        look(list, u"mock-list"_s);
        MockTestCard *free = nullptr;
        MockTestCard *paid = nullptr;
        // Both pointers are assigned inside the retry, so each one holds its card once both have
        // been built.
        QTRY_VERIFY((free = cardOf(list->list(), kFree)) && (paid = cardOf(list->list(), kPaid)));
        QVERIFY(free->viewLabel() && !free->subscribeButton() && !free->deleteButton());
        QVERIFY(paid->subscribeButton() && !paid->viewLabel());
        // Both cards show the price label, the free one with ₹0, even though only the paid card
        // has a Subscribe button.
        for (MockTestCard *card : {free, paid})
            QVERIFY(
                labelTexts(card).contains(card == free ? u"Subscribe for - ₹0"_s : u"Subscribe for - ₹49"_s));
        // The add button stays hidden for a student; the administrator's test expects it to be
        // shown.
        QVERIFY(!list->addButton()->isVisibleTo(list));

        // The refusal is the navigation stack's own notice over the window, not a request to core.
        click(paid);
        Toast *refusal = nullptr;
        QTRY_VERIFY((refusal = Toast::current(list)) && refusal->isVisible());
        QCOMPARE(refusal->text(), u"You don't have access to this content !"_s);
        QCOMPARE(m_ui->router.top(), list);

        // A free test opens a QuizScreen on top of the router.
        click(free);
        QuizScreen *quiz = nullptr;
        QTRY_VERIFY((quiz = m_ui->top<QuizScreen>()));
        QCOMPARE(quiz->topBar()->title(), u"Data Structures"_s);
        // The window is already open and nothing has started, so the upcoming view with an enabled
        // start button is expected. The results button is for administrators only.
        QTRY_COMPARE(quiz->currentView(), quiz->upcoming());
        QVERIFY(quiz->upcoming()->startButton()->isVisibleTo(quiz));
        QVERIFY(quiz->upcoming()->startButton()->isEnabled());
        QCOMPARE(quiz->upcoming()->questionCount()->text(), u"Total Questions 3"_s);
        QVERIFY(!quiz->resultsButton()->isVisibleTo(quiz));
        look(quiz, u"mock-quiz-upcoming"_s);
        // Opening created the student's one attempt, "ongoing" as of then.
        const Json attempts = stored("my_mock_tests", kFree);
        QCOMPARE(attempts.size(), size_t(1));
        QCOMPARE(ScreenHarness::text(attempts[0], "status"), u"ongoing"_s);
        QCOMPARE(ScreenHarness::text(attempts[0], "user_id"), kStudent);
    }

    // The paid test bought through the test checkout: the transaction and the
    // "PAID" attempt as the service stores them, then "View" and the quiz opens.
    void paidTestBoughtThroughTheCheckout()
    {
        // listScreen shows the list again and waits for both first cards.
        auto *list = listScreen();
        QVERIFY(list);
        MockTestCard *paid = cardOf(list->list(), kPaid);
        QVERIFY(paid && paid->subscribeButton());
        click(paid->subscribeButton());
        QDialog *checkout = nullptr;
        // The checkout is a QDialog child of the router named "testCheckout"; its amount label and
        // pay button are found by object name.
        QTRY_VERIFY((checkout = m_ui->router.findChild<QDialog *>(u"testCheckout"_s)));
        QCOMPARE(checkout->findChild<QLabel *>(u"amount"_s)->text(), u"₹ 49.00"_s);
        click(checkout->findChild<QPushButton *>(u"pay"_s));
        // After paying, a success toast is expected and the navigator replaces the stack with the
        // home route.
        QTRY_VERIFY(m_ui->navigator.toasts().contains(u"Payment Success !"_s));
        QTRY_VERIFY(m_ui->navigator.lastReplaced()
                    && m_ui->navigator.lastReplaced()->name() == Route::homeName());

        // Transactions are matched on their semester_id field, which holds the test id.
        const Json transactions = stored("transactions", kPaid, "semester_id");
        QCOMPARE(transactions.size(), size_t(1));
        const Json &t = transactions[0];
        QCOMPARE(t.value("amount", Json()).get<double>(), 49.0);
        QCOMPARE(ScreenHarness::text(t, "description"), u"Mock Test"_s);
        QCOMPARE(ScreenHarness::text(t, "status"), u"SUCCESS"_s);
        QCOMPARE(ScreenHarness::text(t, "student_id"), kStudent);
        // The transaction is expected with meta_data "{}" and with no student name or phone.
        QCOMPARE(ScreenHarness::text(t, "meta_data"), u"{}"_s);
        QCOMPARE(ScreenHarness::text(t, "studentName"), QString());
        QCOMPARE(ScreenHarness::text(t, "studentPhone"), QString());
        QVERIFY(ScreenHarness::text(t, "ref").startsWith(u"pay_test_"_s));
        // The test checkout gives no order id: the purchase reference stands in for it.
        const QString reference = ScreenHarness::text(t, "id");
        // QUuid::fromString gives a null uuid for text it cannot parse, so the id must be a
        // well-formed UUID.
        QVERIFY(!QUuid::fromString(reference).isNull());

        // Exactly one attempt for the bought test, marked PAID. Its tr_id is the transaction's id
        // and its window is copied from the test record.
        const Json attempts = stored("my_mock_tests", kPaid);
        QCOMPARE(attempts.size(), size_t(1));
        const Json &a = attempts[0];
        QCOMPARE(ScreenHarness::text(a, "status"), u"PAID"_s);
        QCOMPARE(ScreenHarness::text(a, "result"), u"N/A"_s);
        QCOMPARE(ScreenHarness::text(a, "user_id"), kStudent);
        QCOMPARE(ScreenHarness::text(a, "tr_id"), reference);
        const Json test = m_ui->service.getJson(u"rest/mock_tests/"_s + kPaid).value("data", Json::object());
        QCOMPARE(ScreenHarness::text(a, "start_time"), ScreenHarness::text(test, "start_time"));
        QCOMPARE(ScreenHarness::text(a, "end_time"), ScreenHarness::text(test, "end_time"));

        // My tests are reloaded, so the list rebuilt next shows "View" on the bought test instead
        // of "Subscribe".
        QCoro::waitFor(m_ui->home->loadMyMockTests());
        list = listScreen();
        QVERIFY(list);
        paid = cardOf(list->list(), kPaid);
        QVERIFY(paid && paid->viewLabel() && !paid->subscribeButton());
        click(paid);
        QuizScreen *quiz = nullptr;
        QTRY_VERIFY((quiz = m_ui->top<QuizScreen>()));
        QTRY_COMPARE(quiz->currentView(), quiz->upcoming());
        // The bought attempt is the one the quiz uses: no second one.
        QCOMPARE(stored("my_mock_tests", kPaid).size(), size_t(1));
    }

    // Start, answer (single choice, check boxes, a wrong one), submit, score, review.
    void testTakenFromStartToSubmit()
    {
        // A countdown second long enough that the start value can be read.
        m_mock->setTickInterval(std::chrono::minutes(10));
        // This runs from 600 s before now to 7200 s after, so 130 minutes.
        QuizScreen *quiz = openQuiz(kTaken);
        QTRY_COMPARE(quiz->currentView(), quiz->upcoming());
        QCOMPARE(quiz->upcoming()->findChild<QLabel *>(u"duration"_s)->text(), u"Time 130 Minutes"_s);
        click(quiz->upcoming()->startButton());
        QTRY_COMPARE(quiz->currentView(), quiz->questions());
        // The countdown reads minutes and then unpadded seconds. With a ten-minute tick, no tick
        // can lower it before it is read.
        QCOMPARE(quiz->countdown()->text(), u"130:0"_s);
        // Starting changes the stored attempt's status from its opening value to "started".
        QCOMPARE(ScreenHarness::text(stored("my_mock_tests", kTaken)[0], "status"), u"started"_s);

        QuizQuestions *view = quiz->questions();
        QCOMPARE(view->questionLabel()->text(),
                 u"Q1. Which structure reads its i-th element in constant time?"_s);
        QVERIFY(!view->previousButton()->isVisibleTo(view));
        QVERIFY(view->nextButton()->isVisibleTo(view));
        // Four options with a single correct index give radio marks.
        QCOMPARE(view->optionRows().size(), 4);
        QVERIFY(qobject_cast<QRadioButton *>(view->optionRows()[0]->mark()));
        // Moving on without an answer is refused.
        click(view->nextButton());
        QTRY_COMPARE(m_ui->navigator.lastToast(), u"Please select an answer"_s);
        QCOMPARE(m_mock->currentIndex(), 0);
        // Clicking option 3 and then option 1 leaves only option 1 checked, because the marks
        // exclude one another.
        click(view->optionRows()[3]);
        click(view->optionRows()[1]);
        QVERIFY(view->optionRows()[1]->isChecked() && !view->optionRows()[3]->isChecked());
        click(view->nextButton());

        QTRY_COMPARE(view->questionLabel()->text(), u"Q2. Which are linear? Select all that apply."_s);
        // Clicking option 3 twice turns it on and then off again, so only option 0 is left chosen.
        QVERIFY(qobject_cast<QCheckBox *>(view->optionRows()[0]->mark()));
        QVERIFY(view->previousButton()->isVisibleTo(view));
        click(view->optionRows()[0]);
        click(view->optionRows()[3]);
        click(view->optionRows()[3]);
        QVERIFY(view->optionRows()[0]->isChecked() && !view->optionRows()[3]->isChecked());
        look(quiz, u"mock-quiz-question"_s);
        click(view->nextButton());

        QTRY_VERIFY(view->questionLabel()->text().startsWith(u"Q3. "_s));
        // On the last question Next is hidden and Submit takes its place.
        QVERIFY(!view->nextButton()->isVisibleTo(view));
        click(view->optionRows()[0]); // wrong: O(1) is right
        // Back and forth keeps what was chosen.
        click(view->previousButton());
        QTRY_VERIFY(view->questionLabel()->text().startsWith(u"Q2. "_s));
        QVERIFY(view->optionRows()[0]->isChecked());
        click(view->nextButton());
        QTRY_VERIFY(view->questionLabel()->text().startsWith(u"Q3. "_s));

        // Submitting asks first; declining keeps the quiz going.
        m_ui->navigator.answerNextConfirm(false);
        click(view->submitButton());
        QTRY_COMPARE(m_ui->navigator.confirmations().size(), 1);
        QCOMPARE(m_ui->navigator.confirmations()[0].message,
                 u"You have answered 3 of 3 questions. Once submitted, your answers cannot be changed."_s);
        QCOMPARE(quiz->currentView(), quiz->questions());
        m_ui->navigator.answerNextConfirm(true);
        click(view->submitButton());
        QTRY_COMPARE(quiz->currentView(), quiz->submitted());
        // The expected score follows from one wrong answer on a test with negative marks of 0.5.
        QCOMPARE(quiz->submitted()->scoreLabel()->text(), u"Score: 1.5 / 3"_s);
        look(quiz, u"mock-quiz-submitted"_s);
        const Json attempt = stored("my_mock_tests", kTaken)[0];
        QCOMPARE(ScreenHarness::text(attempt, "status"), u"submitted"_s);
        QCOMPARE(ScreenHarness::text(attempt, "result"), u"1.5"_s);

        click(quiz->submitted()->viewResultsButton());
        ViewSubmittion *review = nullptr;
        QTRY_VERIFY((review = m_ui->top<ViewSubmittion>()));
        // optionLabels is indexed first by question and then by option.
        QCOMPARE(review->optionLabels().size(), 3);
        // question, option → chosen, correct
        const QList<std::tuple<int, int, bool, bool>> expected{
            {0, 1, true, true},   {0, 3, false, false}, {1, 0, true, true},  {1, 2, false, true},
            {1, 3, false, false}, {2, 0, true, false},  {2, 2, false, true},
        };
        for (const auto &[q, o, chosen, correct] : expected) {
            const QLabel *label = review->optionLabels()[q][o];
            QCOMPARE(label->font().weight(), chosen ? QFont::Bold : QFont::Normal);
            QCOMPARE(label->palette().color(QPalette::WindowText),
                     correct ? ViewSubmittion::correctColour() : ViewSubmittion::wrongColour());
        }
        // Option labels are numbered from one, so index 2 is shown as "3 )".
        QCOMPARE(review->optionLabels()[2][2]->text(), u"3 ) O(1)"_s);
        look(review, u"mock-review"_s);
    }

    // The countdown grants the whole window and submits at zero, with the quiz screen long closed.
    void countdownSubmitsAfterTheScreenClosed()
    {
        // The test has its own id and a 30-second window, from 5 s ago to 25 s ahead, so the
        // shared tests are not touched.
        const QString id = u"b5000000-0000-4000-8000-0000000000c1"_s;
        QVERIFY(putTest(id, "Sprint", inSeconds(-5), inSeconds(25), true, 0, 0));
        QVERIFY(putQuestion(id, 1, "Two plus two", "3,4", "1"));
        // Each countdown second lasts 40 ms, so the remaining window runs out within a few real
        // seconds, well inside the 15-second wait below.
        m_mock->setTickInterval(std::chrono::milliseconds(40));
        // Over the test list, as a student reaches it: a root page cannot be closed.
        m_ui->show(HomeRoutes::mockTests());
        // OverTop pushes the quiz over the list instead of replacing the stack, so popping it
        // leaves the list on top.
        QuizScreen *quiz = openQuiz(id, Opening::OverTop);
        QTRY_COMPARE(quiz->currentView(), quiz->upcoming());
        click(quiz->upcoming()->startButton());
        QTRY_COMPARE(quiz->currentView(), quiz->questions());
        QVERIFY(m_mock->countdownRunning());
        // Less than a minute of the window remains, so the minutes part of the countdown is 0.
        QVERIFY(quiz->countdown()->text().startsWith(u"0:"_s));
        // Option 1 ("4") is the correct index, which is why the stored result is "1".
        click(quiz->questions()->optionRows()[1]);
        // The quiz screen is closed here, but the countdown held by m_mock keeps running.
        WRouterPP::pop(quiz);
        QTRY_VERIFY(!m_ui->top<QuizScreen>());

        QTRY_COMPARE_WITH_TIMEOUT(ScreenHarness::text(stored("my_mock_tests", id)[0], "status"),
                                  u"submitted"_s, 15000);
        QCOMPARE(ScreenHarness::text(stored("my_mock_tests", id)[0], "result"), u"1"_s);
        // After the automatic submission the provider's time reads "00:00".
        QCOMPARE(m_mock->time(), u"00:00"_s);
    }

    // Start, answer, move and submit with keys alone, the confirmation included.
    void keyboardOnlyQuiz()
    {
        // A real UiNavigator over the router makes the confirmation appear as a ConfirmDialogView
        // that keys can reach. The scope guard puts the harness navigator back even when a check
        // returns early.
        UiNavigator dialogs(&m_ui->router);
        AppConst::setNavKey(&dialogs);
        const auto restore = qScopeGuard([this] { AppConst::setNavKey(&m_ui->navigator); });
        m_ui->router.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_ui->router));

        QuizScreen *quiz = openQuiz(kKeys);
        QTRY_COMPARE(quiz->currentView(), quiz->upcoming());
        // Focus has to be inside the quiz before tabTo starts pressing Tab from it.
        QTRY_VERIFY(quiz->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == quiz);
        QVERIFY(tabTo(quiz->upcoming()->startButton()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_COMPARE(quiz->currentView(), quiz->questions());
        QuizQuestions *view = quiz->questions();

        // Right with no answer chosen does not move, just as the refused Next click did.
        QTest::keyClick(focused(quiz), Qt::Key_Right); // no answer yet
        QCOMPARE(m_mock->currentIndex(), 0);
        // Digit keys pick options numbered from one, so Key_2 checks row 1.
        QTest::keyClick(focused(quiz), Qt::Key_2);
        QVERIFY(view->optionRows()[1]->isChecked());
        QTest::keyClick(focused(quiz), Qt::Key_Right);
        QTRY_COMPARE(m_mock->currentIndex(), 1);
        QTest::keyClick(focused(quiz), Qt::Key_1);
        QTest::keyClick(focused(quiz), Qt::Key_3);
        QVERIFY(view->optionRows()[0]->isChecked() && view->optionRows()[2]->isChecked());
        // There are only four options, so 9 changes nothing. Question 2's answers stay at options
        // 0 and 2.
        QTest::keyClick(focused(quiz), Qt::Key_9); // no ninth option: nothing happens
        QCOMPARE(m_mock->selectedAnswers().value(1), (QList<int>{0, 2}));
        // Going back to question 1 keeps its choice of row 1.
        QTest::keyClick(focused(quiz), Qt::Key_Left);
        QTRY_COMPARE(m_mock->currentIndex(), 0);
        QVERIFY(view->optionRows()[1]->isChecked());
        // Two presses of Right move from question 1 to question 3, index 2.
        QTest::keyClick(focused(quiz), Qt::Key_Right);
        QTest::keyClick(focused(quiz), Qt::Key_Right);
        QTRY_COMPARE(m_mock->currentIndex(), 2);
        // Row 2 is O(1), the correct index. With rows 1 and {0,2} before it, every answer is
        // correct, which gives "Score: 3 / 3".
        QTest::keyClick(focused(quiz), Qt::Key_3);

        // Ctrl+Enter asks; Escape keeps answering; asked again, Tab to "Submit" and Space.
        QTest::keyClick(focused(quiz), Qt::Key_Return, Qt::ControlModifier);
        ConfirmDialogView *dialog = nullptr;
        QTRY_VERIFY((dialog = m_ui->router.findChild<ConfirmDialogView *>()));
        // Escape goes to the dialog, which has focus. It closes without submitting and the
        // questions view stays.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!m_ui->router.findChild<ConfirmDialogView *>());
        QCOMPARE(quiz->currentView(), quiz->questions());
        QTest::keyClick(focused(quiz), Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY((dialog = m_ui->router.findChild<ConfirmDialogView *>()));
        // The second confirmation is accepted by moving focus to its confirm button and pressing
        // Space.
        QVERIFY(tabTo(dialog->confirmButton()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_COMPARE(quiz->currentView(), quiz->submitted());
        QCOMPARE(quiz->submitted()->scoreLabel()->text(), u"Score: 3 / 3"_s);
    }

    // What the quiz screen shows for windows it cannot use and questions it cannot take.
    void windowsAndQuestionsThatCannotBeUsed_data()
    {
        // Each row gives a test id, the objectName of the view expected to be current, and texts
        // that must appear among its visible labels.
        QTest::addColumn<QString>("test");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("texts");
        // The dates are shown as month name, day, year and 12-hour time with seconds.
        QTest::newRow("before its window")
            << kLater << u"QuizUpcoming"_s
            << QStringList{u"Time 90 Minutes"_s, u"Start Time - March 5, 2031 3:07:09 PM"_s,
                           u"End Time - March 5, 2031 4:37:09 PM"_s};
        // A closed test shows the expired view, which still gives the question count, duration and
        // start time.
        QTest::newRow("closed") << kClosed << u"QuizExpired"_s
                                << QStringList{u"Test Expired"_s, u"Total Questions 3"_s,
                                               u"Time 90 Minutes"_s,
                                               u"Start Time - January 10, 2020 9:00:00 AM"_s};
        QTest::newRow("unreadable window")
            << kUnreadable << u"QuizUnreadable"_s << QStringList{u"This test cannot be opened"_s};
        QTest::newRow("no questions")
            << kEmpty << u"QuizUpcoming"_s
            << QStringList{u"Total Questions 0"_s,
                           u"This test has no questions yet, so it cannot be started."_s};
        QTest::newRow("a question without options")
            << kNoOptions << u"QuizUpcoming"_s
            << QStringList{u"Question 1 has no options, so this test cannot be started."_s};
    }

    // Loading has to finish first, so that the current view is the final one and not an
    // intermediate one.
    void windowsAndQuestionsThatCannotBeUsed()
    {
        QFETCH(QString, test);
        QFETCH(QString, view);
        QFETCH(QStringList, texts);
        QuizScreen *quiz = openQuiz(test);
        QTRY_VERIFY(!m_mock->loading());
        QTRY_COMPARE(quiz->currentView()->objectName(), view);
        const QStringList shown = labelTexts(quiz->currentView());
        for (const QString &text : texts)
            QVERIFY2(shown.contains(text), qPrintable(text + u" in "_s + shown.join(u" | "_s)));
        // Not startable means the view is not the upcoming one, or its start button is hidden or
        // disabled.
        const bool startable = quiz->currentView() == quiz->upcoming()
            && quiz->upcoming()->startButton()->isVisibleTo(quiz)
            && quiz->upcoming()->startButton()->isEnabled();
        QVERIFY(!startable);
        // Screenshots are named after the data row's tag.
        look(quiz, u"mock-quiz-"_s + QString::fromLatin1(QTest::currentDataTag()));
    }

    // An administrator opens every test, deletes from the card and sees every user's result.
    void administratorSeesEveryTestAndAllResults()
    {
        // The harness must report an administrator here, and the administrator's tests are loaded.
        signInAs(kAdmin);
        auto *list = listScreen();
        QVERIFY(list);
        // For the administrator the add button is shown, and the paid card offers View and a
        // delete button.
        QVERIFY(list->addButton()->isVisibleTo(list));
        MockTestCard *paid = cardOf(list->list(), kPaid);
        QVERIFY(paid && paid->viewLabel() && paid->deleteButton());
        // A declined deletion keeps the test and reloads the list all the same.
        m_ui->navigator.answerNextConfirm(false);
        // The spy is attached before the click, so a refresh that comes soon after it is still
        // counted.
        QSignalSpy reloaded(list->list(), &PagedList::refreshed);
        click(paid->deleteButton());
        QTRY_COMPARE(m_ui->navigator.confirmations().size(), 1);
        QTRY_VERIFY(reloaded.count() >= 1);
        // The test record is still returned by the service after the declined deletion.
        QVERIFY(m_ui->service.getJson(u"rest/mock_tests/"_s + kPaid).value("data", Json()).is_object());

        // The list was refreshed, so the card is looked up again instead of reusing the earlier
        // pointer.
        QTRY_VERIFY((paid = cardOf(list->list(), kPaid)));
        click(paid);
        QTRY_VERIFY(m_ui->top<QuizScreen>());

        // A test the student bought and never took, and that the administrator opens.
        const QString id = u"b5000000-0000-4000-8000-0000000000a1"_s;
        // A paid test priced at 20 with no negative marks. Each of its three questions has two
        // options, and option 0 is correct.
        QVERIFY(putTest(id, "Reviewed", inSeconds(-600), inSeconds(3600), false, 20, 0));
        for (int n = 1; n <= 3; ++n)
            QVERIFY(putQuestion(id, n, "Pick the first", "first,second", "0"));
        // The student's bought attempt is written directly, with status PAID, result "N/A" and no
        // answers.
        QVERIFY(m_ui->service.put(u"my_mock_tests"_s, u"c5000000-0000-4000-8000-0000000000a1"_s,
                                  {{"id", "c5000000-0000-4000-8000-0000000000a1"},
                                   {"test_id", s(id)},
                                   {"user_id", s(kStudent)},
                                   {"status", "PAID"},
                                   {"start_time", s(inSeconds(-600))},
                                   {"end_time", s(inSeconds(3600))},
                                   {"tr_id", "order_1"},
                                   {"result", "N/A"},
                                   {"answers", ""}}));
        QuizScreen *quiz = openQuiz(id);
        QTRY_VERIFY(!m_mock->loading());
        // The results button, hidden for students, is visible once the administrator's quiz has
        // loaded.
        QVERIFY(quiz->resultsButton()->isVisibleTo(quiz));
        click(quiz->resultsButton());
        ViewAllResults *results = nullptr;
        QTRY_VERIFY((results = m_ui->top<ViewAllResults>()));
        QCOMPARE(results->topBar()->title(), u"View All Results"_s);
        // The student's bought attempt (never taken) and the administrator's own.
        ResultRow *student = nullptr;
        // The count is waited on again after look, which resizes the router when screenshots are
        // on.
        QTRY_VERIFY(results->list()->builtCards().size() == 2);
        look(results, u"mock-all-results"_s);
        QTRY_VERIFY(results->list()->builtCards().size() == 2);
        for (QWidget *card : results->list()->builtCards())
            if (auto *row = qobject_cast<ResultRow *>(card); row && row->attempt().userId() == kStudent)
                student = row;
        QVERIFY(student);
        QTRY_COMPARE(student->nameLabel()->text(), u"Asha"_s);
        // The detail line is the phone number, a line break, then "Score : " followed by the
        // stored result, a slash and the question count, 3 here.
        QCOMPARE(student->detailLabel()->text(), u"+919876500021\nScore : N/A/3"_s);
        click(student);
        QTRY_VERIFY(m_ui->top<ViewSubmittion>());
    }

private:
    // Writes one mock_tests record and returns whether the service accepted it. isFree is stored
    // as 1 or 0, and negative as a number.
    bool putTest(const QString &id, const char *name, const QString &start, const QString &end, bool isFree,
                 int price, double negative)
    {
        return m_ui->service.put(u"mock_tests"_s, id,
                                 {{"id", s(id)},
                                  {"name", name},
                                  {"description", "Arrays, lists and trees: a short timed check."},
                                  {"start_time", s(start)},
                                  {"end_time", s(end)},
                                  {"is_free", isFree ? 1 : 0},
                                  {"price", price},
                                  {"negative_marks", negative}});
    }

    bool putQuestion(const QString &testId, int n, const char *question, const char *options,
                     const char *correct)
    {
        // Unique per test: the test's own last digits, then the question's number.
        const QString id = testId.left(24) + testId.right(6) + u"%1"_s.arg(n, 6, 10, QLatin1Char('0'));
        return m_ui->service.put(u"quiz_questions"_s, id,
                                 {{"id", s(id)},
                                  {"test_id", s(testId)},
                                  {"question", question},
                                  {"options", options},
                                  {"correct_index", correct},
                                  {"image_url", ""}});
    }

    // The records of an endpoint whose key holds value.
    Json stored(const char *endpoint, const QString &value, const char *key = "test_id")
    {
        // Only the first reply page of up to 100 records is read. The filter on key runs here, and
        // an empty array comes back when nothing matches.
        const Json reply =
            m_ui->service.getJson(u"rest/"_s + QString::fromLatin1(endpoint) + u"?per_page=100"_s);
        Json found = Json::array();
        for (const Json &record : reply.value("data", Json::array()))
            if (ScreenHarness::text(record, key) == value)
                found.push_back(record);
        return found;
    }

    MockTestScreen *listScreen()
    {
        // At 1280×900 both first cards are in view. The wait gives up after 10 s and returns null.
        m_ui->router.resize(1280, 900);
        m_ui->show(HomeRoutes::mockTests());
        auto *screen = m_ui->top<MockTestScreen>();
        if (!screen)
            return nullptr;
        // Both first cards are built once the first page is in.
        const bool loaded = QTest::qWaitFor(
            [screen] { return cardOf(screen->list(), kFree) && cardOf(screen->list(), kPaid); }, 10000);
        return loaded ? screen : nullptr;
    }

    // AsOnlyPage shows the route as the harness's page; OverTop pushes a screen onto the router's
    // stack.
    enum class Opening { AsOnlyPage, OverTop };

    QuizScreen *openQuiz(const QString &id, Opening opening = Opening::AsOnlyPage)
    {
        // The route is built from the test as the service returns it. The result is null if no
        // QuizScreen ends up on top.
        const Json test = m_ui->service.getJson(u"rest/mock_tests/"_s + id).value("data", Json::object());
        const Route route = MockRoutes::quiz(MockTest::fromJson(test));
        if (opening == Opening::OverTop)
            m_ui->router.push(ScreenFactory::create(route));
        else
            m_ui->show(route);
        return m_ui->top<QuizScreen>();
    }

    // Keeps pictures of the screen at 1280 and 800 pixels wide when QUENLO_SCREENSHOTS names a folder.
    void look(QWidget *screen, const QString &name)
    {
        // An empty or unset variable turns screenshots off.
        if (qEnvironmentVariableIsEmpty("QUENLO_SCREENSHOTS"))
            return;
        // The router's size is saved and restored, so screenshots do not change the layout the
        // later checks see.
        const QSize size = m_ui->router.size();
        m_ui->router.resize(1280, 720);
        ScreenHarness::snap(screen, name);
        m_ui->router.resize(800, 720);
        ScreenHarness::snap(screen, name + u"-800"_s);
        m_ui->router.resize(size);
    }

    // Where a key press goes: the focused widget, which is inside the quiz screen.
    static QWidget *focused(QWidget *screen)
    {
        QWidget *focus = QApplication::focusWidget();
        // When focus lies outside the screen, the key goes to the screen itself instead.
        return focus && (focus == screen || screen->isAncestorOf(focus)) ? focus : screen;
    }

    // Presses Tab until target has focus; false when it never gets it.
    static bool tabTo(QWidget *target)
    {
        // Gives up after 20 presses, so a target that Tab cannot reach ends the loop.
        for (int i = 0; i < 20 && QApplication::focusWidget() != target; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    }

    void signInAs(const QString &uid)
    {
        // The harness's result must be true exactly for kAdmin. My tests are then reloaded for the
        // new user before any list is shown.
        QCOMPARE(m_ui->signInAs(uid), uid == kAdmin);
        QCoro::waitFor(m_ui->home->loadMyMockTests());
    }

    std::unique_ptr<ScreenHarness> m_ui;
    std::unique_ptr<MockProvider> m_mock;
    // Providers replaced in init, kept alive here until the test object is destroyed.
    std::vector<std::unique_ptr<MockProvider>> m_retiredMocks;
};

// Creates the application and runs the private slots in the order they are declared.
QTEST_MAIN(TestMockScreens)
#include "tst_mock_screens.moc"
