#pragma once

// The payment gateway's checkout. Opening returns at once; later the
// checkout delivers exactly one of paymentSucceeded, paymentFailed, or
// externalWalletChosen followed by one of the first two.

#include "platform/platform_export.h"

#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

struct PaymentSuccessResponse
{
    std::optional<QString> paymentId;
    std::optional<QString> orderId;
    std::optional<QString> signature;
};

struct PaymentFailureResponse
{
    int code = 0;
    std::optional<QString> message;
};

struct ExternalWalletResponse
{
    std::optional<QString> walletName;
};

class QUENLO_PLATFORM_EXPORT PaymentCheckout : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Opens the checkout with the gateway's options map ("key", "amount",
    // "name", "description", "prefill", "theme"). Returns the reason when the
    // checkout cannot open at once, nothing when it opened.
    virtual std::optional<QString> open(const nlohmann::ordered_json &options) = 0;

Q_SIGNALS:
    void paymentSucceeded(const PaymentSuccessResponse &response); // "payment.success"
    void paymentFailed(const PaymentFailureResponse &response); // "payment.error"
    void externalWalletChosen(const ExternalWalletResponse &response); // "payment.external_wallet"
};
