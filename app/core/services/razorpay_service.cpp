/*
 * Carries one purchase through the platform's payment checkout. The constructor gets a checkout
 * from the platform registry and routes its success and failure signals to the stored handlers,
 * each followed by finished. openCheckout builds the options from the signed-in user and the
 * installation's key, opens the checkout, and reports any problem as a toast. amountInPaise and
 * checkoutOptions are static helpers that touch no member.
 */
#include "core/services/razorpay_service.h"

#include "core/app_providers.h"
#include "core/auth/auth_controller.h"
#include "core/config/app_const.h"
#include "core/config/installation_settings.h"
#include "core/config/navigator.h"
#include "core/log.h"
#include "core/models/user_model.h"
#include "platform/platform_registry.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// With no navigator, the message still reaches the log as a warning rather than being lost.
void toast(const QString &message)
{
    if (Navigator *navigator = AppConst::navKey())
        navigator->showToast(message);
    else
        Log::warning(u"No navigator for the toast: "_s + message);
}

} // namespace

RazorpayService::RazorpayService(SuccessHandler onSuccess, FailureHandler onFailure, QObject *parent)
    : QObject(parent)
    , m_checkout(PlatformRegistry::createPaymentCheckout())
    , m_onSuccess(std::move(onSuccess))
    , m_onFailure(std::move(onFailure))
{
    // Without a checkout no signal is connected; openCheckout checks the same pointer and refuses.
    if (!m_checkout)
        return;
    // Using this as the context drops the connection when the service is destroyed. An empty
    // handler is skipped, but finished is still emitted, so the owner always learns the outcome.
    connect(m_checkout.get(), &PaymentCheckout::paymentSucceeded, this,
            [this](const PaymentSuccessResponse &response) {
                if (m_onSuccess)
                    m_onSuccess(response);
                Q_EMIT finished();
            });
    connect(m_checkout.get(), &PaymentCheckout::paymentFailed, this,
            [this](const PaymentFailureResponse &response) {
                if (m_onFailure)
                    m_onFailure(response);
                Q_EMIT finished();
            });
    connect(m_checkout.get(), &PaymentCheckout::externalWalletChosen, this,
            &RazorpayService::handleExternalWallet);
}

RazorpayService::~RazorpayService() = default;

bool RazorpayService::openCheckout(double amount)
{
    if (!m_checkout) {
        toast(u"Error: "_s + u"payments are not available in this installation"_s);
        return false;
    }
    // The user stays empty when there is no auth controller, and checkoutOptions then fills in
    // guest values.
    std::optional<UserModel> user;
    if (AuthController *auth = AppProviders::authController())
        user = auth->details();
    const Json options = checkoutOptions(amount, InstallationSettings::current().razorpayKeyId, user);
    // A returned text means the checkout did not open; no value means it opened.
    if (const std::optional<QString> error = m_checkout->open(options)) {
        toast(u"Error: "_s + *error);
        return false;
    }
    return true;
}

void RazorpayService::handleExternalWallet(const ExternalWalletResponse &response)
{
    // A wallet with no name shows the literal text "null".
    toast(u"Paying via "_s + response.walletName.value_or(u"null"_s));
}

qint64 RazorpayService::amountInPaise(double rupees)
{
    // A price such as 19.99 is held as a double a hair below the written
    // value, so 19.99 * 100 is 1998.9999…; truncating that would charge one
    // paisa less than the price says. Snapping to a millionth of a paisa first
    // keeps the truncation on the decimal value as written.
    const double paise = std::round(rupees * 100.0 * 1e6) / 1e6;
    // NaN and the infinities give 0 and never reach a cast whose result would be undefined.
    if (!std::isfinite(paise))
        return 0;
    constexpr double limit = 9.0e15; // well inside qint64 and exact in a double
    // Out-of-range values are clamped, because casting a double beyond qint64's range is
    // undefined.
    if (paise >= limit)
        return static_cast<qint64>(limit);
    if (paise <= -limit)
        return -static_cast<qint64>(limit);
    // Truncation goes toward zero: 0.123 rupees gives 12.3 and then 12 paise, and -0.005 rupees
    // gives -0.5 and then 0.
    return static_cast<qint64>(std::trunc(paise));
}

Json RazorpayService::checkoutOptions(double amount, const QString &keyId,
                                      const std::optional<UserModel> &user)
{
    using jsonread::toStd;
    Json prefill = Json::object();
    // Without a user, or when the user has no name, "Guest" is written. The email is always null.
    prefill["contact"] = toStd(user && user->name() ? *user->name() : u"Guest"_s);
    prefill["email"] = nullptr;
    if (user && user->phone())
        prefill["phone"] = toStd(*user->phone());
    else
        prefill["phone"] = nullptr;

    Json options = Json::object();
    options["key"] = toStd(keyId);
    // The amount is sent as a whole number of paise, so 19.99 becomes 1999.
    options["amount"] = amountInPaise(amount);
    options["name"] = "Quenlo";
    options["description"] = "Payment for Course";
    options["prefill"] = std::move(prefill);
    options["theme"] = Json{{"color", "#000000"}};
    return options;
}
