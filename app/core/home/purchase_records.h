#pragma once

// The records that grant a purchase once the gateway has taken the payment:
// the transaction, and then the semester subscription or the test attempt.

#include "core/models/mock_test.h"
#include "core/models/my_mock_test.h"
#include "core/models/q_transaction.h"
#include "core/models/semester.h"
#include "core/models/subscription.h"
#include "core/models/timestamp.h"
#include "platform/payment_checkout.h"

#include <QString>

class PurchaseRecords
{
public:
    PurchaseRecords() = delete;

    // The purchase reference: made when a purchase begins, it stands in for
    // an order or payment id that the gateway does not return.
    static QString newReference();

    // The gateway's order id, else the reference.
    static QString orderId(const PaymentSuccessResponse &result, const QString &reference);
    // The gateway's payment id, else the reference.
    static QString paymentId(const PaymentSuccessResponse &result, const QString &reference);

    static QTransaction semesterTransaction(const PaymentSuccessResponse &result, const Semester &semester,
                                            const QString &userId, const QString &reference);
    // Begins at `now` and runs for the semester's months of thirty days.
    static Subscription subscription(const PaymentSuccessResponse &result, const Semester &semester,
                                     const QString &userId, const QString &reference, const Timestamp &now);

    static QTransaction testTransaction(const PaymentSuccessResponse &result, const MockTest &test,
                                        const QString &userId, const QString &reference);
    // The attempt that makes the test the user's, with a fresh id.
    static MyMockTest testAttempt(const PaymentSuccessResponse &result, const MockTest &test,
                                  const QString &userId, const QString &reference);
};
