/*
 * Builds the records that grant a paid purchase from the gateway's success response, the item and
 * the buyer's id. Each builder applies a Changes set to a default-constructed model through
 * copyWith. When the gateway leaves out its order or payment id, the purchase reference fills in,
 * so one response and reference always give the same transaction id, transaction ref and
 * subscription id. Only testAttempt draws a new random id on each call.
 */
#include "core/home/purchase_records.h"

#include "core/home/subscription_term.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Used by both kinds of purchase: the status is always "SUCCESS", metaData is the text of an empty
// JSON object, and the student name and phone are empty. For a test, semesterId holds the test's
// id.
QTransaction transaction(const PaymentSuccessResponse &result, double amount, const QString &description,
                         const QString &itemId, const QString &userId, const QString &reference)
{
    QTransaction::Changes changes;
    changes.id = PurchaseRecords::orderId(result, reference);
    changes.amount = amount;
    changes.description = description;
    changes.ref = PurchaseRecords::paymentId(result, reference);
    changes.metaData = u"{}"_s;
    changes.semesterId = itemId;
    changes.studentId = userId;
    changes.status = u"SUCCESS"_s;
    changes.studentName = QString();
    changes.studentPhone = QString();
    return QTransaction().copyWith(changes);
}

} // namespace

QString PurchaseRecords::newReference()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString PurchaseRecords::orderId(const PaymentSuccessResponse &result, const QString &reference)
{
    // With no gateway order id and reference "r", this gives "r".
    return result.orderId.value_or(reference);
}

QString PurchaseRecords::paymentId(const PaymentSuccessResponse &result, const QString &reference)
{
    return result.paymentId.value_or(reference);
}

QTransaction PurchaseRecords::semesterTransaction(const PaymentSuccessResponse &result,
                                                  const Semester &semester, const QString &userId,
                                                  const QString &reference)
{
    return transaction(result, static_cast<double>(semester.price()), u"Subscription"_s, semester.id(),
                       userId, reference);
}

Subscription PurchaseRecords::subscription(const PaymentSuccessResponse &result, const Semester &semester,
                                           const QString &userId, const QString &reference,
                                           const Timestamp &now)
{
    Subscription::Changes changes;
    // The subscription's id is the same value as its transaction's ref, since both come from
    // paymentId.
    changes.id = paymentId(result, reference);
    changes.userId = userId;
    changes.time = now;
    // A six-month semester bought at instant N ms expires at N + 6 × 2,592,000,000 = N +
    // 15,552,000,000 ms.
    changes.expiryTime = Timestamp::fromMillisecondsSinceEpoch(
        SubscriptionTerm::expiry(now.millisecondsSinceEpoch(), semester.subscriptionMonth()));
    changes.semesterId = semester.id();
    return Subscription().copyWith(changes);
}

QTransaction PurchaseRecords::testTransaction(const PaymentSuccessResponse &result, const MockTest &test,
                                              const QString &userId, const QString &reference)
{
    return transaction(result, test.price().toDouble(), u"Mock Test"_s, test.id(), userId, reference);
}

MyMockTest PurchaseRecords::testAttempt(const PaymentSuccessResponse &result, const MockTest &test,
                                        const QString &userId, const QString &reference)
{
    MyMockTest::Changes changes;
    // Random on every call, so building the attempt twice for one payment gives two different ids.
    changes.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    changes.testId = test.id();
    changes.userId = userId;
    // Links the attempt to its transaction: this is the same value the transaction uses as its id.
    changes.trId = orderId(result, reference);
    changes.startTime = test.startTime();
    changes.endTime = test.endTime();
    changes.status = u"PAID"_s;
    changes.result = u"N/A"_s;
    changes.answers = MyMockTest::Answers();
    return MyMockTest().copyWith(changes);
}
