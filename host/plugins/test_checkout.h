#pragma once

// The offline test checkout: a dialog clearly marked as a test that takes no
// money. It shows what would be paid and lets the person succeed, fail or
// cancel the payment; each ends in the gateway's matching event.

#include "platform/payment_checkout.h"

#include <QDialog>
#include <QPointer>

class QWidget;

class TestCheckout : public PaymentCheckout
{
    Q_OBJECT
public:
    explicit TestCheckout(QWidget *window, QObject *parent = nullptr);
    ~TestCheckout() override;

    std::optional<QString> open(const nlohmann::ordered_json &options) override;
    QDialog *dialog() const { return m_dialog; }

    static constexpr int kPaymentCancelled = 2;

private:
    QPointer<QWidget> m_window;
    QPointer<QDialog> m_dialog;
};
