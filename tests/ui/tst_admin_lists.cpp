// The subscriptions and transactions lists against a real qn-service: a
// student sees only their own records, an administrator every one with the
// subscriber's name and phone; the empty lists show their placeholders.

#include "core/models/q_transaction.h"
#include "e2e/screen_harness.h"
#include "fixtures/catalogue_records.h"
#include "ui/admin/admin_routes.h"
#include "ui/admin/subscriptions_screen.h"
#include "ui/admin/transaction_card.h"
#include "ui/admin/transactions_screen.h"
#include "ui/home/sub_card.h"
#include "ui/widgets/no_data_widget.h"
#include "ui/widgets/paged_list.h"

#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;
using fixtures::course;
using fixtures::department;
using fixtures::s;
using fixtures::semester;

namespace {

// These fixed UUIDs let the tests match records and sign in by a known id.
const QString kCourse = u"c7000000-0000-4000-8000-000000000001"_s;
const QString kDepartment = u"d7000000-0000-4000-8000-000000000001"_s;
const QString kSemester = u"e7000000-0000-4000-8000-000000000001"_s;
const QString kAdmin = u"a7000000-0000-4000-8000-000000000001"_s;
const QString kStudent = u"a7000000-0000-4000-8000-000000000002"_s;
const QString kClassmate = u"a7000000-0000-4000-8000-000000000003"_s;
const QString kNewcomer = u"a7000000-0000-4000-8000-000000000004"_s; // nothing bought
// One day in milliseconds, used to space the subscriptions' start and expiry times.
constexpr qint64 kDay = 24LL * 60 * 60 * 1000;

// Keeps only the cards the list has built so far that are of type Card, using qobject_cast, and
// skips any other widget. A list that is not fully built may give fewer cards than it has rows.
template<typename Card>
QList<Card *> cardsOf(const PagedList *list)
{
    QList<Card *> cards;
    for (QWidget *widget : list->builtCards())
        if (auto *card = qobject_cast<Card *>(widget))
            cards.append(card);
    return cards;
}

} // namespace

// One harness and one set of seeded records serve every test. init resets the harness before each
// test with the test's name.
class TestAdminLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_ui = std::make_unique<ScreenHarness>();
        QString error;
        QVERIFY2(m_ui->start(&error), qPrintable(error));
        QVERIFY(m_ui->put(u"courses"_s, course(kCourse, u"Electronics"_s)));
        QVERIFY(m_ui->put(u"departments"_s, department(kDepartment, kCourse, u"Signals"_s)));
        QVERIFY(m_ui->put(u"semesters"_s, semester(kSemester, kDepartment, u"Semester 4"_s, 300, 6)));
        m_ui->seedUser(
            {{"id", s(kAdmin)}, {"name", "Asha Admin"}, {"phone", "+919700000001"}, {"is_admin", 1}});
        m_ui->seedUser({{"id", s(kStudent)}, {"name", "Bala Student"}, {"phone", "+919700000002"}});
        m_ui->seedUser({{"id", s(kClassmate)}, {"name", "Chitra Classmate"}, {"phone", "+919700000003"}});
        m_ui->seedUser({{"id", s(kNewcomer)}, {"name", "Dev Newcomer"}, {"phone", "+919700000004"}});
        // A failed seed would make every count below misleading, so the tests stop here first.
        QCOMPARE(m_ui->seedFailures, 0);
        // Subscription i starts i days after this time and expires 180 days after its start.
        const qint64 start = QDateTime(QDate(2026, 3, 1), QTime(10, 0)).toMSecsSinceEpoch();
        // Four of the student's (two pages of three) and one of the classmate's.
        for (int i = 0; i < 5; ++i)
            QVERIFY(m_ui->put(u"subscriptions"_s,
                              {{"id", s(u"b7000000-0000-4000-8000-%1"_s.arg(i, 12, 10, QLatin1Char('0')))},
                               {"userId", s(i < 4 ? kStudent : kClassmate)},
                               {"semester_id", s(kSemester)},
                               {"time", start + i * kDay},
                               {"expiryTime", start + (180 + i) * kDay}}));
        // Two transactions belong to the student and one to the classmate, which gives the student
        // two cards and the administrator three.
        QVERIFY(putTransaction(u"order_student_1"_s, kStudent, u"Bala Student"_s, u"pay_student_1"_s,
                               u"Subscription"_s));
        QVERIFY(putTransaction(u"order_student_2"_s, kStudent, u"Bala Student"_s, u"pay_student_2"_s,
                               u"Mock Test"_s));
        QVERIFY(putTransaction(u"order_classmate_1"_s, kClassmate, u"Chitra Classmate"_s,
                               u"pay_classmate_1"_s, u"Subscription"_s));
    }

    void init() { m_ui->reset(QString::fromLatin1(QTest::currentTestFunction())); }

    void studentSeesOwnTransactionsOnly()
    {
        // The harness reports true only when the signed-in user is the administrator.
        signInAs(kStudent);
        auto *screen = qobject_cast<TransactionsScreen *>(m_ui->show(Route(AdminRoutes::transactionsName())));
        QVERIFY(screen);
        // A student's list is filtered on their own student_id.
        QVERIFY(TransactionsScreen::filter() == (Json{{"student_id", s(kStudent)}}));
        // Waiting until the model has ended means every card is built before they are counted.
        QTRY_COMPARE(screen->list()->model()->state(), PagedListModel::State::Ended);
        QStringList ids;
        for (const TransactionCard *card : cardsOf<TransactionCard>(screen->list())) {
            ids.append(card->transaction().id());
            // No name or phone lines for a student.
            QCOMPARE(card->texts().size(), 4);
            QVERIFY(!card->texts().contains(u"Bala Student"_s));
        }
        // The order of the cards is not checked, so the ids are sorted before comparing.
        ids.sort();
        QCOMPARE(ids, (QStringList{u"order_student_1"_s, u"order_student_2"_s}));
        const TransactionCard *first = cardsOf<TransactionCard>(screen->list()).constFirst();
        // The first line of a card is the transaction status.
        QCOMPARE(first->texts().constFirst(), u"SUCCESS"_s);
        QVERIFY(first->texts().contains(u"Tr. Ref - "_s + first->transaction().ref()));
        QVERIFY(first->texts().contains(u"Tr. Id - "_s + first->transaction().id()));
        QVERIFY(first->texts().contains(u"Tr. App - "_s + first->transaction().description()));
        ScreenHarness::snap(screen, u"transactions-student"_s);
    }

    void administratorSeesEveryTransactionWithTheStudent()
    {
        signInAs(kAdmin);
        auto *screen = qobject_cast<TransactionsScreen *>(m_ui->show(Route(AdminRoutes::transactionsName())));
        // An empty filter object means the administrator's list asks for every transaction.
        QVERIFY(TransactionsScreen::filter() == Json::object());
        QTRY_COMPARE(cardsOf<TransactionCard>(screen->list()).size(), 3);
        ScreenHarness::snap(screen, u"transactions-admin"_s);
        for (const TransactionCard *card : cardsOf<TransactionCard>(screen->list())) {
            // Six lines are the student's four plus the student's name and phone.
            QCOMPARE(card->texts().size(), 6);
            QVERIFY(card->texts().contains(card->transaction().studentName()));
            QVERIFY(card->texts().contains(card->transaction().studentPhone()));
        }
    }

    void emptyListsShowTheirPlaceholders()
    {
        signInAs(kNewcomer);
        auto *subscriptions =
            qobject_cast<SubscriptionsScreen *>(m_ui->show(Route(AdminRoutes::subscriptionsName())));
        // The newcomer has no subscriptions, so the list ends empty and shows its placeholder.
        QTRY_VERIFY(subscriptions->list()->placeholder()->isVisible());
        auto *none = qobject_cast<NoDataWidget *>(subscriptions->list()->placeholder());
        QCOMPARE(none->title(), u"No departments found !"_s);
        QCOMPARE(none->message(), u"No departments were not added by teacher"_s);
        ScreenHarness::snap(subscriptions, u"subscriptions-empty"_s);

        // The button opens the transactions screen on top of the router, and
        // top<TransactionsScreen>() fetches it.
        QTest::mouseClick(subscriptions->transactionsButton(), Qt::LeftButton);
        auto *transactions = m_ui->top<TransactionsScreen>();
        QVERIFY(transactions);
        QTRY_VERIFY(transactions->list()->placeholder()->isVisible());
        QCOMPARE(qobject_cast<NoDataWidget *>(transactions->list()->placeholder())->title(),
                 u"No transactions found !"_s);
    }

    void studentSeesOwnSubscriptionsPageByPage()
    {
        signInAs(kStudent);
        auto *screen =
            qobject_cast<SubscriptionsScreen *>(m_ui->show(Route(AdminRoutes::subscriptionsName())));
        // The count must reach four (only the student's records) before the test waits for the end
        // state.
        QTRY_COMPARE(screen->list()->model()->rowCount(), 4);
        QTRY_COMPARE(screen->list()->model()->state(), PagedListModel::State::Ended);
        // Three a page: two pages and the empty one that ends the list.
        QCOMPARE(screen->list()->model()->lastPage(), 3);
        for (const SubCard *card : cardsOf<SubCard>(screen->list())) {
            QCOMPARE(card->subscription().userId(), kStudent);
            // A student's card has no info button; the administrator's cards do.
            QVERIFY(!card->infoButton());
            QCOMPARE(card->texts().constFirst(), u"Semester 4"_s);
        }
        ScreenHarness::snap(screen, u"subscriptions-student"_s);
    }

    void administratorSeesEverySubscriber()
    {
        signInAs(kAdmin);
        auto *screen =
            qobject_cast<SubscriptionsScreen *>(m_ui->show(Route(AdminRoutes::subscriptionsName())));
        QTRY_COMPARE(screen->list()->model()->state(), PagedListModel::State::Ended);
        // Four subscriptions of the student plus one of the classmate.
        QCOMPARE(screen->list()->model()->rowCount(), 5);
        QStringList names;
        // A card may not exist until its row has been scrolled into view, so each row is scrolled
        // to and waited on before it is read.
        for (int row = 0; row < 5; ++row) {
            screen->list()->scrollToRow(row);
            QTRY_VERIFY(screen->list()->card(row));
            const auto *card = qobject_cast<SubCard *>(screen->list()->card(row));
            QVERIFY(card->infoButton());
            names.append(card->texts().constFirst());
        }
        QVERIFY(names.contains(u"Chitra Classmate"_s));
        // The snapshot is taken at 800 pixels wide, scrolled back to the first row.
        m_ui->router.resize(800, 720);
        screen->list()->scrollToRow(0);
        ScreenHarness::snap(screen, u"subscriptions-admin-800"_s);
        QVERIFY(names.contains(u"Bala Student"_s));
    }

private:
    void signInAs(const QString &uid) { QCOMPARE(m_ui->signInAs(uid), uid == kAdmin); }

    // Every transaction has the same amount, semester, status and time. The phone is taken from
    // the seeded users: the student's for kStudent, the classmate's otherwise.
    bool putTransaction(const QString &id, const QString &student, const QString &name, const QString &ref,
                        const QString &description)
    {
        return m_ui->put(u"transactions"_s,
                         {{"id", s(id)},
                          {"amount", 300},
                          {"student_id", s(student)},
                          {"studentName", s(name)},
                          {"studentPhone", student == kStudent ? "+919700000002" : "+919700000003"},
                          {"semester_id", s(kSemester)},
                          {"ref", s(ref)},
                          {"meta_data", "{}"},
                          {"description", s(description)},
                          {"status", "SUCCESS"},
                          {"time", 1772345600000LL}});
    }

    // Created in initTestCase and owned by the test object for the whole run.
    std::unique_ptr<ScreenHarness> m_ui;
};

// The screens are widgets, so this test needs the full application rather than the GUI-less one.
QTEST_MAIN(TestAdminLists)
#include "tst_admin_lists.moc"
