// The home page's notice of payments waiting to be recorded, against a real
// qn-service: shown only while something waits, and "Try again" writes it.

#include "core/home/pending_payments.h"
#include "e2e/screen_harness.h"
#include "ui/home/home_page.h"
#include "ui/home/pending_payments_notice.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Builds a pending write for the "transactions" collection keyed by the order id, with the payment
// id as "ref", a fixed amount of 250 and the status SUCCESS.
PendingRecord transaction(const QString &order, const QString &payment)
{
    Json record = Json::object();
    record["id"] = order.toStdString();
    record["amount"] = 250.0;
    record["description"] = "Subscription";
    record["ref"] = payment.toStdString();
    record["status"] = "SUCCESS";
    return PendingRecord{u"transactions"_s, order, record, payment};
}

} // namespace

class TestPendingPaymentsNotice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_ui = std::make_unique<ScreenHarness>();
        QString error;
        QVERIFY2(m_ui->start(&error), qPrintable(error));
    }

    void init()
    {
        m_ui->reset(QString::fromLatin1(QTest::currentTestFunction()));
        // Deletes the stored queue file so that each case starts with no payments waiting.
        QFile::remove(PendingPayments().fileName());
    }

    void cleanupTestCase() { m_ui.reset(); }

    void shownWhilePaymentsWaitAndRecordedOnTryAgain()
    {
        HomePage page;
        page.resize(1000, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *notice = page.findChild<PendingPaymentsNotice *>();
        QVERIFY(notice);
        // No payments wait yet, so the notice is hidden when the page first shows.
        QVERIFY(!notice->isVisible());

        QList<PendingRecord> waiting;
        waiting << transaction(u"order_N1"_s, u"pay_N1"_s) << transaction(u"order_N2"_s, u"pay_N2"_s);
        QVERIFY(PendingPayments().add(waiting).ok());
        // The notice is checked only after the home controller's course load has been awaited.
        QCoro::waitFor(m_ui->home->loadCourse());
        QVERIFY(notice->isVisible());
        auto *title = notice->findChild<QLabel *>(u"pendingTitle"_s);
        // Two waiting records give the plural title.
        QCOMPARE(title->text(), u"2 payments are waiting to be recorded"_s);
        ScreenHarness::snap(&page, u"home_pending_payments_1000"_s);

        auto *retry = notice->findChild<QPushButton *>(u"pendingRetry"_s);
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_VERIFY(!notice->isVisible());
        // Once recording has finished the notice hides, and its button is enabled again.
        QVERIFY(retry->isEnabled());
        for (const char *id : {"order_N1", "order_N2"}) {
            const Json stored = m_ui->service.getJson(u"rest/transactions/"_s + QString::fromLatin1(id));
            // Each order id now reads back from the service with an object under "data".
            QVERIFY2(stored.contains("data") && stored.at("data").is_object(), id);
        }
        // Recording empties the local queue.
        QVERIFY(PendingPayments().records().isEmpty());
    }

    void oneWaitingPaymentReadsInTheSingular()
    {
        QVERIFY(PendingPayments().add({transaction(u"order_S1"_s, u"pay_S1"_s)}).ok());
        // A notice built on its own reads the queue when it is created; it is never shown, so the
        // test checks isHidden rather than isVisible.
        PendingPaymentsNotice notice;
        QCOMPARE(notice.findChild<QLabel *>(u"pendingTitle"_s)->text(),
                 u"A payment is waiting to be recorded"_s);
        QVERIFY(!notice.isHidden());
    }

private:
    std::unique_ptr<ScreenHarness> m_ui;
};

QTEST_MAIN(TestPendingPaymentsNotice)
#include "tst_pending_payments_notice.moc"
