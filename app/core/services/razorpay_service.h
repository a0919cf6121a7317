#pragma once

// One purchase's view of the payment gateway's checkout. A new service is
// made for every purchase: it creates its own checkout, hands the gateway's
// success or failure to the handlers it was made with, and then announces
// `finished` so its owner can let it go.

#include "core/models/json_read.h"
#include "platform/payment_checkout.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class UserModel;

class RazorpayService : public QObject
{
    Q_OBJECT
public:
    using SuccessHandler = std::function<void(const PaymentSuccessResponse &)>;
    using FailureHandler = std::function<void(const PaymentFailureResponse &)>;

    // Creates the checkout and subscribes the handlers to its events. Without
    // a registered checkout every openCheckout() fails.
    RazorpayService(SuccessHandler onSuccess, FailureHandler onFailure, QObject *parent = nullptr);
    ~RazorpayService() override;

    // Opens the checkout for `amount` rupees and returns at once. When it
    // cannot open, shows "Error: " and the reason and returns false; no
    // handler will then run.
    bool openCheckout(double amount);

    // The gateway hands the payment to an outside wallet; success or failure follows.
    void handleExternalWallet(const ExternalWalletResponse &response);

    // The amount in paise (hundredths of a rupee), truncated toward zero.
    static qint64 amountInPaise(double rupees);
    // What the checkout is opened with. `user` is the signed-in record, if one is loaded.
    static Json checkoutOptions(double amount, const QString &keyId, const std::optional<UserModel> &user);

Q_SIGNALS:
    // A success or failure handler has run; nothing more will come.
    void finished();

private:
    std::unique_ptr<PaymentCheckout> m_checkout;
    SuccessHandler m_onSuccess;
    FailureHandler m_onFailure;
};
