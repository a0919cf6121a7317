#include "plugins/desktop_web_checkout.h"

#include "plugins/desktop_web_view.h"

#include <QDialog>
#include <QFile>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// What the document calls; each call is handed to the checkout, which keeps
// only the first outcome.
class CheckoutBridge : public QObject
{
    Q_OBJECT
public:
    explicit CheckoutBridge(DesktopWebCheckout *checkout) : QObject(checkout), m_checkout(checkout) {}

public Q_SLOTS:
    void succeed(const QString &paymentId, const QString &orderId, const QString &signature)
    {
        m_checkout->succeed(paymentId, orderId, signature);
    }
    void fail(const QString &message) { m_checkout->fail(DesktopWebCheckout::kPaymentFailed, message); }
    void dismiss()
    {
        m_checkout->fail(DesktopWebCheckout::kPaymentCancelled, u"Payment cancelled by user"_s);
    }
    void chooseWallet(const QString &walletName) { m_checkout->chooseWallet(walletName); }

private:
    DesktopWebCheckout *m_checkout;
};

// The document made here is the only one the main frame ever shows: the
// gateway works inside frames of its own, and a main frame that went
// elsewhere would take the bridge with it.
class CheckoutPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &, NavigationType, bool isMainFrame) override
    {
        if (!isMainFrame)
            return true;
        if (m_documentShown)
            return false;
        m_documentShown = true;
        return true;
    }

private:
    bool m_documentShown = false;
};

QString resourceText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// JSON that can stand inside a <script> element: "<" never reaches the HTML
// parser, so no text of the options can close the element.
QString scriptSafeJson(const nlohmann::ordered_json &json)
{
    QString text =
        QString::fromStdString(json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    text.replace(u"<"_s, u"\\u003c"_s);
    text.replace(u">"_s, u"\\u003e"_s);
    text.replace(u"&"_s, u"\\u0026"_s);
    text.replace(QChar(0x2028), u"\\u2028"_s);
    text.replace(QChar(0x2029), u"\\u2029"_s);
    return text;
}

QString htmlAttribute(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

DesktopWebCheckout::DesktopWebCheckout(QWidget *window, QUrl scriptUrl, QObject *parent)
    : PaymentCheckout(parent)
    , m_window(window)
    , m_scriptUrl(std::move(scriptUrl))
{}

DesktopWebCheckout::~DesktopWebCheckout()
{
    if (m_dialog)
        m_dialog->deleteLater();
}

QString DesktopWebCheckout::document(const QUrl &scriptUrl, const nlohmann::ordered_json &options)
{
    // A resource of its own rather than a literal here, so that no C++ tool
    // reads the script as code. %1 is the web channel's script, %2 the
    // gateway's script address (escaped for an attribute), %3 the options as
    // JSON that is safe inside a script element; one pass of arg() fills all
    // three, so nothing inserted is read as a placeholder again.
    return resourceText(u":/checkout/desktop_web_checkout.html"_s)
        .arg(resourceText(u":/qtwebchannel/qwebchannel.js"_s),
             htmlAttribute(scriptUrl.toString(QUrl::FullyEncoded)), scriptSafeJson(options));
}

std::optional<QString> DesktopWebCheckout::open(const nlohmann::ordered_json &options)
{
    if (!options.is_object())
        return u"the checkout options are not an object"_s;
    if (!isAcceptableScript(m_scriptUrl))
        return u"the checkout's address is not a secure web address"_s;
    if (m_dialog || m_ended)
        return u"a checkout is already open"_s;

    DesktopWebView::prepareEngine();
    auto *dialog = new QDialog(m_window);
    m_dialog = dialog;
    dialog->setObjectName(u"webCheckout"_s);
    dialog->setWindowTitle(u"Payment"_s);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    dialog->resize(480, 680);
    auto *view = new QWebEngineView(dialog);
    auto *page = new CheckoutPage(QWebEngineProfile::defaultProfile(), view);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    page->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    auto *channel = new QWebChannel(page);
    channel->registerObject(u"checkout"_s, new CheckoutBridge(this));
    page->setWebChannel(channel);
    view->setPage(page);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);

    // Closing the window before the gateway answered cancels the payment.
    connect(dialog, &QDialog::finished, this,
            [this] { fail(kPaymentCancelled, u"Payment cancelled by user"_s); });
    page->setHtml(document(m_scriptUrl, options), m_scriptUrl);
    dialog->open();
    return std::nullopt;
}

void DesktopWebCheckout::succeed(const QString &paymentId, const QString &orderId, const QString &signature)
{
    if (m_ended)
        return;
    const auto present = [](const QString &text) {
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    finish();
    Q_EMIT paymentSucceeded(PaymentSuccessResponse{present(paymentId), present(orderId), present(signature)});
}

void DesktopWebCheckout::fail(int code, const QString &message)
{
    if (m_ended)
        return;
    finish();
    Q_EMIT paymentFailed(
        PaymentFailureResponse{code, message.isEmpty() ? std::nullopt : std::optional<QString>(message)});
}

void DesktopWebCheckout::chooseWallet(const QString &walletName)
{
    if (m_ended)
        return;
    Q_EMIT externalWalletChosen(
        ExternalWalletResponse{walletName.isEmpty() ? std::nullopt : std::optional<QString>(walletName)});
}

void DesktopWebCheckout::finish()
{
    m_ended = true;
    if (QDialog *dialog = m_dialog) {
        m_dialog = nullptr;
        dialog->disconnect(this);
        dialog->close();
    }
}

extern "C" Q_DECL_EXPORT PaymentCheckout *quenlo_create_web_checkout(QWidget *window, const char *scriptUrl)
{
    return new DesktopWebCheckout(window, QUrl(QString::fromUtf8(scriptUrl)));
}

#include "desktop_web_checkout.moc"
