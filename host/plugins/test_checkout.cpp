/*
 * Shows a modal Qt dialog in place of a payment checkout. open() checks the options, then shows
 * the name, the description and the amount in rupees, with pay, fail and cancel buttons. Pay and
 * fail set a shared flag, close the dialog and emit success with a random id or failure. The
 * dialog's finished signal emits a cancellation only when neither button has already emitted an
 * outcome. The dialog belongs to the window and deletes itself on close. m_dialog is a QPointer
 * that tracks it, and the destructor deletes any dialog still open.
 */
#include "plugins/test_checkout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Gives an empty string when the key is missing or its value is not a string, so an absent name or
// description shows an empty label.
QString text(const nlohmann::ordered_json &options, const char *key)
{
    const auto it = options.find(key);
    return it != options.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                  : QString();
}

// The prefix followed by the random value written in base 36, keeping at most 14 characters of
// that value.
QString testId(const QString &prefix)
{
    return prefix + QString::number(QRandomGenerator::global()->generate64(), 36).left(14);
}
} // namespace

TestCheckout::TestCheckout(QWidget *window, QObject *parent) : PaymentCheckout(parent), m_window(window) {}

TestCheckout::~TestCheckout()
{
    if (m_dialog)
        m_dialog->deleteLater();
}

std::optional<QString> TestCheckout::open(const nlohmann::ordered_json &options)
{
    if (!options.is_object())
        return u"the checkout options are not an object"_s;
    const auto amount = options.find("amount");
    if (amount == options.end() || !amount->is_number())
        return u"the checkout needs an amount"_s;
    // Only one dialog at a time: m_dialog stays set until the dialog deletes itself after closing.
    if (m_dialog)
        return u"a checkout is already open"_s;
    // The amount travels in the smallest currency unit (paise).
    const double rupees = amount->get<double>() / 100.0;

    auto *dialog = new QDialog(m_window);
    m_dialog = dialog;
    dialog->setObjectName(u"testCheckout"_s);
    dialog->setWindowTitle(u"Test checkout — no real payment"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->setMinimumWidth(440);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);
    auto *banner = new QLabel(u"TEST MODE · offline checkout · no money is taken"_s, dialog);
    banner->setObjectName(u"testBanner"_s);
    banner->setAlignment(Qt::AlignCenter);
    banner->setStyleSheet(
        u"background: #FFF4CE; color: #7A5B00; border: 1px solid #E8C95A; border-radius: 6px;"
        " padding: 8px; font-weight: 700;"_s);
    column->addWidget(banner);
    auto *name = new QLabel(text(options, "name"), dialog);
    name->setStyleSheet(u"font-size: 18px; font-weight: 700; color: black;"_s);
    column->addWidget(name);
    auto *description = new QLabel(text(options, "description"), dialog);
    description->setWordWrap(true);
    description->setStyleSheet(u"color: #666666;"_s);
    column->addWidget(description);
    // For example, an amount of 4900 gives 49.0 rupees, which shows as ₹ 49.00 with the locale's
    // grouping and two decimals.
    auto *price =
        new QLabel(u"₹ "_s + QLocale(QLocale::English, QLocale::India).toString(rupees, 'f', 2), dialog);
    price->setObjectName(u"amount"_s);
    price->setStyleSheet(u"font-size: 26px; font-weight: 700; color: #3070C5;"_s);
    column->addWidget(price);
    auto *pay = new QPushButton(u"Pay (test)"_s, dialog);
    pay->setObjectName(u"pay"_s);
    auto *fail = new QPushButton(u"Fail payment (test)"_s, dialog);
    fail->setObjectName(u"fail"_s);
    fail->setProperty("variant", u"outlined"_s);
    auto *cancel = new QPushButton(u"Cancel"_s, dialog);
    cancel->setObjectName(u"cancel"_s);
    cancel->setProperty("variant", u"text"_s);
    for (QPushButton *b : {pay, fail, cancel})
        column->addWidget(b);

    // Exactly one outcome per checkout, whichever way the dialog ends.
    auto outcome = std::make_shared<bool>(false);
    // The flag is set before accept(), whose finished signal runs the handler below at once; that
    // handler sees the flag and returns, so only the success is emitted.
    connect(pay, &QPushButton::clicked, this, [this, dialog, outcome] {
        *outcome = true;
        dialog->accept();
        Q_EMIT paymentSucceeded(PaymentSuccessResponse{testId(u"pay_test_"_s), std::nullopt, std::nullopt});
    });
    connect(fail, &QPushButton::clicked, this, [this, dialog, outcome] {
        *outcome = true;
        dialog->reject();
        Q_EMIT paymentFailed(PaymentFailureResponse{0, u"Payment failed (test checkout)"_s});
    });
    // This fires on every close, including Escape and the window's close button, and emits a
    // cancellation only when neither pay nor fail ran first.
    connect(dialog, &QDialog::finished, this, [this, outcome] {
        if (*outcome)
            return;
        *outcome = true;
        Q_EMIT paymentFailed(PaymentFailureResponse{kPaymentCancelled, u"Payment cancelled by user"_s});
    });
    // Cancel only rejects; the finished handler above then emits the failure with
    // kPaymentCancelled.
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // open() shows the modal dialog without blocking, so this returns nullopt at once and the
    // outcome arrives later by signal.
    dialog->open();
    return std::nullopt;
}
