#pragma once

// The payment gateway's checkout in a web view, in a window of its own. The
// window shows one document made here: the gateway's checkout script (its
// address is an installation setting) opened with the options map as the
// application built it, whose success, failure and external-wallet callbacks
// come back over a web channel as the checkout's three events. Closing the
// window, or the gateway's own dismissal, is a cancelled payment. The
// document never navigates elsewhere, so nothing but it can reach the bridge.
// Built into the web view module with the browser engine.

#include "platform/payment_checkout.h"

#include <QDialog>
#include <QHostAddress>
#include <QPointer>
#include <QUrl>

class QWebEngineView;
class QWidget;

class DesktopWebCheckout : public PaymentCheckout
{
    Q_OBJECT
public:
    // The code of a payment the person cancelled (closed the window).
    static constexpr int kPaymentCancelled = 2;
    // The code of a failure the gateway reported, or a checkout that did not load.
    static constexpr int kPaymentFailed = 0;

    DesktopWebCheckout(QWidget *window, QUrl scriptUrl, QObject *parent = nullptr);
    ~DesktopWebCheckout() override;

    std::optional<QString> open(const nlohmann::ordered_json &options) override;
    QDialog *dialog() const { return m_dialog; }

    // The checkout script's address is trusted only over https, or over
    // plain http on this machine's loopback (a stand-in for tests).
    static bool isAcceptableScript(const QUrl &scriptUrl)
    {
        if (!scriptUrl.isValid() || scriptUrl.host().isEmpty())
            return false;
        if (scriptUrl.scheme() == QLatin1String("https"))
            return true;
        const QHostAddress host(scriptUrl.host());
        return scriptUrl.scheme() == QLatin1String("http")
            && (scriptUrl.host() == QLatin1String("localhost") || (!host.isNull() && host.isLoopback()));
    }
    // The document the window shows.
    static QString document(const QUrl &scriptUrl, const nlohmann::ordered_json &options);

    // The bridge's calls: one outcome per checkout, the first one wins.
    void succeed(const QString &paymentId, const QString &orderId, const QString &signature);
    void fail(int code, const QString &message);
    void chooseWallet(const QString &walletName);

private:
    void finish();

    QPointer<QWidget> m_window;
    QUrl m_scriptUrl;
    QPointer<QDialog> m_dialog;
    bool m_ended = false;
};
