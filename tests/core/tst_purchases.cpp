// Purchases through the payment checkout against a real qn-service: the
// options the checkout opens with, the records a successful payment writes
// (read back from the service), and the failure paths that write nothing.

#include "core/auth/auth_controller.h"
#include "core/config/installation_settings.h"
#include "core/config/routes.h"
#include "core/home/home_provider.h"
#include "core/home/pending_payments.h"
#include "core/services/razorpay_service.h"
#include "core/services/shared_preferences_services.h"
#include "fixtures/core_test_environment.h"
#include "fixtures/fake_platform.h"
#include "fixtures/qn_service.h"
#include "fixtures/recording_navigator.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// JSON values compare by their compact text, which also shows in a failure.
#define QCOMPARE_JSON(actual, expected)                                                                      \
    QCOMPARE(QString::fromStdString(Json(actual).dump()), QString::fromStdString(Json(expected).dump()))

namespace {

// Fixed clock in milliseconds handed to the environment; subscription time and expiry are checked
// against it.
constexpr qint64 kNow = 1'750'000'000'000;
// 24 × 60 × 60 × 1000 = 86,400,000 ms, used to count thirty-day months.
constexpr qint64 kDayMs = 86'400'000;
const QString kKeyId = u"rzp_test_AbCdEfGhIjKlMn"_s; // 23 characters, as the gateway issues them
// Fixed UUIDs for the student, semester and test, so stored records can be matched by id.
const QString kStudent = u"5b0c1a52-3d1e-4f4a-9c31-0a1b2c3d4e01"_s;
const QString kSemesterId = u"0f6e2c1a-7a55-4e0f-8d2b-111111111111"_s;
const QString kTestId = u"9a1d6a0e-5e0b-4b8e-9d60-333333333333"_s;

// Only id, name, price in rupees and subscription months are set through copyWith; the months
// drive the expiry written on success.
Semester semester(qint64 price, qint64 months)
{
    Semester::Changes changes;
    changes.id = kSemesterId;
    changes.name = u"Semester 5"_s;
    changes.price = price;
    changes.subscriptionMonth = months;
    return Semester().copyWith(changes);
}

// A paid test at the given rupee price; its start and end times must reappear unchanged in the
// attempt written after payment.
MockTest paidTest(double price)
{
    return MockTest::fromJson(Json{{"id", kTestId.toStdString()},
                                   {"name", "Physics mock"},
                                   {"start_time", "2025-07-01T10:00:00.000"},
                                   {"end_time", "2025-07-01T11:30:00.000"},
                                   {"is_free", 0},
                                   {"price", price}});
}

} // namespace

// Each test runs against a freshly started service environment at kNow with the gateway key
// overridden, with kStudent stored as the uid.
class TestPurchases : public QObject
{
    Q_OBJECT

private:
    // Made before and dropped after the environment, which may use its fakes.
    std::unique_ptr<FakePlatform> m_platform;
    // Reset before m_platform in cleanup, as the comment above requires.
    std::unique_ptr<CoreTestEnvironment> m_env;

    // The records of an endpoint as the service holds them.
    Json stored(const QString &endpoint)
    {
        // Asks for up to 100 records in one page. A reply without a data member reads as an empty
        // array, so an untouched table compares as empty.
        const Json reply = m_env->service().getJson(u"rest/"_s + endpoint + u"?per_page=100"_s);
        return reply.is_object() && reply.contains("data") ? reply.at("data") : Json::array();
    }

    FakePaymentCheckout *openCheckoutFor(const Semester &bought)
    {
        // Starts the purchase and returns the most recently created checkout, which callers check
        // before use.
        QCoro::waitFor(m_env->home().onSubscribe(bought));
        return m_platform->lastCheckout();
    }

private Q_SLOTS:
    void init()
    {
        m_platform = std::make_unique<FakePlatform>();
        m_env = std::make_unique<CoreTestEnvironment>();
        QString error;
        // On failure to start, the reported error becomes the test's failure message.
        QVERIFY2(m_env->start(
                     kNow, [](InstallationSettings &settings) { settings.razorpayKeyId = kKeyId; }, &error),
                 qPrintable(error));
        // Payments are recorded under this uid, so stored records carry kStudent.
        SharedPreferencesServices::setUid(kStudent);
        // Keeps the pause after a successful payment at 5 ms, so the QTRY waits on navigation
        // return quickly.
        m_env->home().setSuccessPause(std::chrono::milliseconds(5));
    }

    void cleanup()
    {
        // Environment first, then the platform whose fakes it may still use.
        m_env.reset();
        m_platform.reset();
    }

    void amountsInPaise_data()
    {
        QTest::addColumn<double>("rupees");
        QTest::addColumn<qint64>("paise");
        QTest::newRow("100") << 100.0 << qint64(10000);
        QTest::newRow("99.99") << 99.99 << qint64(9999);
        // The row name shows a plain truncation of 19.99 × 100 would come out one paisa short, at
        // 1998.
        QTest::newRow("19.99 is not a paisa short") << 19.99 << qint64(1999);
        QTest::newRow("4.35") << 4.35 << qint64(435);
        // 99.995 rupees is 9999.5 paise; the half paisa is dropped, not rounded up to 10000.
        QTest::newRow("a fraction of a paisa is dropped") << 99.995 << qint64(9999);
        QTest::newRow("0") << 0.0 << qint64(0);
    }

    void amountsInPaise()
    {
        QFETCH(double, rupees);
        QFETCH(qint64, paise);
        QCOMPARE(RazorpayService::amountInPaise(rupees), paise);
    }

    void checkoutOptionsForAGuest()
    {
        // 100 rupees for 3 months with no user loaded, so the prefill falls back to Guest with
        // null email and phone.
        FakePaymentCheckout *checkout = openCheckoutFor(semester(100, 3));
        QVERIFY(checkout);
        // The checkout is opened exactly once per purchase.
        QCOMPARE(checkout->openedWith().size(), 1);
        Json expected = Json::object();
        expected["key"] = "rzp_test_AbCdEfGhIjKlMn";
        // 100 rupees sent as 10000 paise.
        expected["amount"] = 10000;
        expected["name"] = "Quenlo";
        expected["description"] = "Payment for Course";
        expected["prefill"] = Json{{"contact", "Guest"}, {"email", nullptr}, {"phone", nullptr}};
        expected["theme"] = Json{{"color", "#000000"}};
        QCOMPARE_JSON(checkout->openedWith().first(), expected);
        // Loading is off again once the checkout has opened.
        QVERIFY(!m_env->home().loading());
    }

    void checkoutOptionsForASignedInUserBuyingATest()
    {
        // Seeds and loads the user, so the prefill comes from the service record rather than the
        // guest defaults.
        m_env->seed("users",
                    Json{{"id", kStudent.toStdString()},
                         {"name", "Asha Rao"},
                         {"phone", "+919812345678"},
                         {"is_admin", false}});
        QVERIFY(QCoro::waitFor(m_env->auth().getUser()).has_value());

        QCoro::waitFor(m_env->home().onSubscribeTest(paidTest(99.99)));
        FakePaymentCheckout *checkout = m_platform->lastCheckout();
        QVERIFY(checkout);
        const Json &options = checkout->openedWith().first();
        // 99.99 rupees become 9999 paise, and the description stays the course one even when
        // buying a test.
        QCOMPARE_JSON(options.at("amount"), 9999);
        QCOMPARE_JSON(options.at("description"), "Payment for Course");
        QCOMPARE_JSON(options.at("prefill"),
                      (Json{{"contact", "Asha Rao"}, {"email", nullptr}, {"phone", "+919812345678"}}));
    }

    void subscriptionSuccessWritesTheTransactionAndTheSubscription()
    {
        FakePaymentCheckout *checkout = openCheckoutFor(semester(250, 6));
        QVERIFY(checkout);
        // Starts empty, so the single record found later is the one this payment wrote.
        QVERIFY(stored(u"transactions"_s).empty());

        // The order id becomes the transaction id; the payment id becomes its ref and the
        // subscription id.
        checkout->succeed(u"pay_Q1"_s, u"order_Q1"_s);
        // Navigation to home marks the end of the success path, which runs after the event loop
        // turns, hence QTRY.
        QTRY_VERIFY(m_env->navigator().lastReplaced().has_value());
        QCOMPARE(*m_env->navigator().lastReplaced(), Route::home());
        QCOMPARE(m_env->navigator().toasts(), QStringList{u"Payment Success !"_s});
        // Nothing holds the purchase's checkout once its handler has run.
        QTRY_VERIFY(m_platform->checkouts().first().isNull());

        const Json transactions = stored(u"transactions"_s);
        QCOMPARE(transactions.size(), size_t(1));
        const Json &transaction = transactions.at(0);
        QCOMPARE_JSON(transaction.at("id"), "order_Q1");
        QCOMPARE(transaction.at("amount").get<double>(), 250.0);
        QCOMPARE_JSON(transaction.at("description"), "Subscription");
        QCOMPARE_JSON(transaction.at("ref"), "pay_Q1");
        // meta_data is the string "{}", not a JSON object.
        QCOMPARE_JSON(transaction.at("meta_data"), "{}");
        QCOMPARE_JSON(transaction.at("semester_id"), kSemesterId.toStdString());
        QCOMPARE_JSON(transaction.at("student_id"), kStudent.toStdString());
        QCOMPARE_JSON(transaction.at("status"), "SUCCESS");
        QCOMPARE_JSON(transaction.at("studentName"), "");
        QCOMPARE_JSON(transaction.at("studentPhone"), "");
        // The transaction's time stays null, while the subscription's time is kNow.
        QVERIFY(transaction.at("time").is_null());

        const Json subscriptions = stored(u"subscriptions"_s);
        QCOMPARE(subscriptions.size(), size_t(1));
        const Json &subscription = subscriptions.at(0);
        QCOMPARE_JSON(subscription.at("id"), "pay_Q1");
        QCOMPARE_JSON(subscription.at("userId"), kStudent.toStdString());
        QCOMPARE_JSON(subscription.at("semester_id"), kSemesterId.toStdString());
        QCOMPARE(subscription.at("time").get<qint64>(), kNow);
        // Six months of thirty days, not six calendar months.
        QCOMPARE(subscription.at("expiryTime").get<qint64>(), kNow + 180 * kDayMs);
        // A semester purchase writes no mock-test attempt.
        QVERIFY(stored(u"my_mock_tests"_s).empty());
    }

    void missingGatewayIdsFallBackToThePurchaseReference()
    {
        FakePaymentCheckout *checkout = openCheckoutFor(semester(100, 3));
        // With neither gateway id, the transaction id, its ref and the subscription id all share
        // one 36-character reference, the length of a UUID in text.
        checkout->succeed(std::nullopt, std::nullopt);
        QTRY_VERIFY(m_env->navigator().lastReplaced().has_value());

        const Json transaction = stored(u"transactions"_s).at(0);
        const Json subscription = stored(u"subscriptions"_s).at(0);
        const std::string reference = transaction.at("id").get<std::string>();
        QCOMPARE(reference.size(), size_t(36));
        QCOMPARE_JSON(transaction.at("ref"), reference);
        QCOMPARE_JSON(subscription.at("id"), reference);
    }

    void testSuccessWritesTheTransactionAndAPaidAttempt()
    {
        QCoro::waitFor(m_env->home().onSubscribeTest(paidTest(99.99)));
        FakePaymentCheckout *checkout = m_platform->lastCheckout();
        QVERIFY(checkout);
        // A payment id but no order id: the transaction id falls back to the reference while ref
        // keeps pay_T1.
        checkout->succeed(u"pay_T1"_s, std::nullopt);
        QTRY_VERIFY(m_env->navigator().lastReplaced().has_value());
        QCOMPARE(m_env->navigator().toasts(), QStringList{u"Payment Success !"_s});

        const Json transactions = stored(u"transactions"_s);
        QCOMPARE(transactions.size(), size_t(1));
        const Json &transaction = transactions.at(0);
        const std::string reference = transaction.at("id").get<std::string>();
        QCOMPARE(reference.size(), size_t(36)); // no order id: the purchase reference
        QCOMPARE_JSON(transaction.at("ref"), "pay_T1");
        // The rupee price is stored as is, not in paise.
        QCOMPARE(transaction.at("amount").get<double>(), 99.99);
        QCOMPARE_JSON(transaction.at("description"), "Mock Test");
        // The test id goes in the semester_id field.
        QCOMPARE_JSON(transaction.at("semester_id"), kTestId.toStdString());
        QCOMPARE_JSON(transaction.at("student_id"), kStudent.toStdString());
        QCOMPARE_JSON(transaction.at("status"), "SUCCESS");

        const Json attempts = stored(u"my_mock_tests"_s);
        QCOMPARE(attempts.size(), size_t(1));
        const Json &attempt = attempts.at(0);
        // The attempt gets its own 36-character id; tr_id links it to the transaction.
        QCOMPARE(attempt.at("id").get<std::string>().size(), size_t(36));
        QCOMPARE_JSON(attempt.at("test_id"), kTestId.toStdString());
        QCOMPARE_JSON(attempt.at("user_id"), kStudent.toStdString());
        QCOMPARE_JSON(attempt.at("tr_id"), reference);
        QCOMPARE_JSON(attempt.at("status"), "PAID");
        QCOMPARE_JSON(attempt.at("result"), "N/A");
        QCOMPARE_JSON(attempt.at("start_time"), "2025-07-01T10:00:00.000");
        QCOMPARE_JSON(attempt.at("end_time"), "2025-07-01T11:30:00.000");
        // A test purchase writes no subscription.
        QVERIFY(stored(u"subscriptions"_s).empty());

        // The attempt is what makes the test the user's.
        QCoro::waitFor(m_env->home().loadMyMockTests());
        QVERIFY(m_env->home().hasSubscriptionMock(paidTest(99.99)));
    }

    void failedPaymentWritesNothing_data()
    {
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<QString>("toast");
        QTest::newRow("with a message") << std::optional<QString>(u"Payment cancelled by user"_s)
                                        << u"Payment Failed Payment cancelled by user"_s;
        // A missing message shows as the text null in the toast.
        QTest::newRow("without a message") << std::optional<QString>() << u"Payment Failed null"_s;
    }

    void failedPaymentWritesNothing()
    {
        QFETCH(std::optional<QString>, message);
        QFETCH(QString, toast);
        FakePaymentCheckout *checkout = openCheckoutFor(semester(100, 3));
        // Failure code 2; the toast is checked at once, with no QTRY wait.
        checkout->fail(2, message);
        QCOMPARE(m_env->navigator().lastToast(), toast);
        QVERIFY(!m_env->home().loading());
        // No navigation on failure.
        QVERIFY(!m_env->navigator().lastReplaced().has_value());
        QVERIFY(stored(u"transactions"_s).empty());
        QVERIFY(stored(u"subscriptions"_s).empty());
    }

    void aCheckoutThatCannotOpenWritesNothing()
    {
        // The checkout is still created once, and its open error is shown as a toast prefixed with
        // Error.
        m_platform->checkoutOpenError = u"no payment window"_s;
        openCheckoutFor(semester(100, 3));
        QCOMPARE(m_platform->checkouts().size(), 1);
        QCOMPARE(m_env->navigator().toasts(), QStringList{u"Error: no payment window"_s});
        QVERIFY(!m_env->home().loading());
        QVERIFY(stored(u"transactions"_s).empty());
    }

    void anExternalWalletIsAnnounced()
    {
        FakePaymentCheckout *checkout = openCheckoutFor(semester(100, 3));
        // Choosing an external wallet only announces it; the payment stays open until it fails or
        // succeeds.
        checkout->chooseWallet(u"paytm"_s);
        QCOMPARE(m_env->navigator().lastToast(), u"Paying via paytm"_s);
        checkout->fail(0, u"cancelled"_s);
        QCOMPARE(m_env->navigator().lastToast(), u"Payment Failed cancelled"_s);
        QVERIFY(stored(u"transactions"_s).empty());
    }

    void aRecordTheServiceAlreadyHoldsCountsAsWritten()
    {
        // As after a create whose reply was lost: the transaction is there.
        m_env->seed("transactions", Json{{"id", "order_dup"}, {"amount", 100.0}, {"status", "SUCCESS"}});
        // The seeded order_dup makes creating the transaction meet an existing record; that counts
        // as written, so the subscription is created and nothing stays pending.
        FakePaymentCheckout *checkout = openCheckoutFor(semester(100, 3));
        checkout->succeed(u"pay_D1"_s, u"order_dup"_s);
        QTRY_VERIFY(m_env->navigator().lastReplaced().has_value());
        QCOMPARE(m_env->navigator().toasts(), QStringList{u"Payment Success !"_s});
        QCOMPARE(stored(u"transactions"_s).size(), size_t(1));
        const Json subscriptions = stored(u"subscriptions"_s);
        QCOMPARE(subscriptions.size(), size_t(1));
        QCOMPARE_JSON(subscriptions.at(0).at("id"), "pay_D1");
        QCOMPARE(m_env->home().pendingPayments(), 0);
    }

    void aPaymentTheServiceCannotTakeIsRecordedOnceItIsBack_data()
    {
        QTest::addColumn<bool>("unreachable");
        // Refused here means a wrong api key; unreachable means a base URL where nothing answers.
        QTest::newRow("the service refuses the writes") << false;
        QTest::newRow("the service cannot be reached") << true;
    }

    void aPaymentTheServiceCannotTakeIsRecordedOnceItIsBack()
    {
        QFETCH(bool, unreachable);
        FakePaymentCheckout *checkout = openCheckoutFor(semester(250, 6));
        // Kept to restore the working settings for the simulated restart.
        const InstallationSettings up = InstallationSettings::current();
        InstallationSettings down = up;
        if (unreachable)
            down.apiBaseUrl = u"http://127.0.0.1:1/public/api/"_s;
        else
            down.apiKey = u"not-the-key"_s;
        // Switched after the checkout opened, so only the writes following success meet the broken
        // service.
        InstallationSettings::setCurrent(down);

        checkout->succeed(u"pay_P1"_s, u"order_P1"_s);
        // Waits for any toast, since the failed writes finish only after the event loop runs.
        QTRY_VERIFY(!m_env->navigator().toasts().isEmpty());
        QVERIFY2(
            m_env->navigator().lastToast().startsWith(u"Payment received ! It is waiting to be recorded"_s),
            qPrintable(m_env->navigator().lastToast()));
        // The toast names the payment id, so the payment can still be traced.
        QVERIFY(m_env->navigator().lastToast().contains(u"pay_P1"_s));
        QVERIFY(!m_env->navigator().lastReplaced().has_value());
        // One pending payment, though it stands for two records (see the last test).
        QCOMPARE(m_env->home().pendingPayments(), 1);

        // A catalogue load while the service is still away keeps them; so does
        // signing out, which clears the preferences.
        QCoro::waitFor(m_env->home().init());
        SharedPreferencesServices::clear();
        QCOMPARE(m_env->home().pendingPayments(), 1);

        // The next start, with the service back.
        InstallationSettings::setCurrent(up);
        const QString prefs = SharedPreferencesServices::fileName();
        // Reopens the same preferences file, as a new process would.
        SharedPreferencesServices::initPrefs(prefs);
        HomeProvider restarted;
        QCoro::waitFor(restarted.configure());
        // configure drains the pending payment to 0 once the service answers again.
        QTRY_COMPARE(restarted.pendingPayments(), 0);
        QCoro::waitFor(restarted.init());

        const Json transactions = stored(u"transactions"_s);
        QCOMPARE(transactions.size(), size_t(1));
        QCOMPARE_JSON(transactions.at(0).at("id"), "order_P1");
        QCOMPARE_JSON(transactions.at(0).at("student_id"), kStudent.toStdString());
        const Json subscriptions = stored(u"subscriptions"_s);
        QCOMPARE(subscriptions.size(), size_t(1));
        QCOMPARE_JSON(subscriptions.at(0).at("id"), "pay_P1");
        // Written as it was made at the payment, not at the retry.
        QCOMPARE(subscriptions.at(0).at("expiryTime").get<qint64>(), kNow + 180 * kDayMs);
    }

    void anUnreadablePendingFileIsSetAsideNotLost()
    {
        // Reads the same pending file the home provider uses, both for its name and for its
        // records.
        const PendingPayments pending;
        {
            QFile file(pending.fileName());
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A truncated JSON array that cannot be parsed.
            file.write("[{\"endpoint\": \"transactions\", \"id\": ");
        }
        // Reading the broken file yields no pending payments, and the file is renamed with an
        // .unreadable- suffix rather than deleted.
        QCOMPARE(m_env->home().pendingPayments(), 0);
        const QFileInfo info(pending.fileName());
        // The wildcard accepts any suffix after .unreadable-, so the check does not depend on what
        // is appended.
        const QStringList aside = info.dir().entryList({info.fileName() + u".unreadable-*"_s}, QDir::Files);
        QCOMPARE(aside.size(), 1);

        // New payments are kept as before.
        FakePaymentCheckout *checkout = openCheckoutFor(semester(100, 3));
        InstallationSettings down = InstallationSettings::current();
        // A wrong api key makes the writes fail, so the new payment is kept pending.
        down.apiKey = u"not-the-key"_s;
        InstallationSettings::setCurrent(down);
        checkout->succeed(u"pay_U1"_s, u"order_U1"_s);
        QTRY_COMPARE(m_env->home().pendingPayments(), 1);
        // One pending payment is two records, the transaction first and then the subscription.
        QCOMPARE(pending.records().size(), 2);
        QCOMPARE(pending.records().at(0).endpoint, u"transactions"_s);
        QCOMPARE(pending.records().at(1).endpoint, u"subscriptions"_s);
    }
};

QTEST_GUILESS_MAIN(TestPurchases)
#include "tst_purchases.moc"
