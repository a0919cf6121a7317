/*
 * Builds the host's facility table. The constructor makes the six owned services, and table()
 * copies their raw pointers into a QuenloHostPlugins next to static factory functions. The
 * checkout entry depends on m_checkout: None leaves it null, Test points it at a factory for
 * TestCheckout, and Web points it at a factory that reads the script address from a file-level
 * static written by setCheckout. Web views, document viewers, video players and the numbering
 * plans are only made, through their module loaders, when a factory is called; every factory
 * ignores its host pointer except the two checkouts, which cast it to a QWidget.
 */
#include "plugins/desktop_plugins.h"

#include "core/config/installation_settings.h"
#include "plugins/desktop_documents_folder.h"
#include "plugins/desktop_file_picker.h"
#include "plugins/desktop_local_notifications.h"
#include "plugins/desktop_module.h"
#include "plugins/desktop_push_client.h"
#include "plugins/desktop_share_service.h"
#include "plugins/desktop_url_launcher.h"
#include "plugins/desktop_web_checkout.h"
#include "plugins/desktop_web_view_module.h"
#include "plugins/test_checkout.h"

#include <QUrl>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {
// The checkout script of the web checkout: the table's factories are plain
// C functions that only get the window, so the address waits here.
QString &webCheckoutScript()
{
    // One address for the whole process: the last setCheckout with a web choice decides it for
    // every DesktopPlugins.
    static QString address;
    return address;
}
} // namespace

// The file picker and the share service keep the window and show their dialogs and notices over
// it.
DesktopPlugins::DesktopPlugins(QWidget *window)
    : m_notifications(std::make_unique<DesktopLocalNotifications>())
    , m_filePicker(std::make_unique<DesktopFilePicker>(window))
    , m_push(std::make_unique<DesktopPushClient>())
    , m_share(std::make_unique<DesktopShareService>(window))
    , m_urlLauncher(std::make_unique<DesktopUrlLauncher>())
    , m_documents(std::make_unique<DesktopDocumentsFolder>())
{}

DesktopPlugins::~DesktopPlugins() = default;

PaymentCheckout *DesktopPlugins::createCheckout(void *host)
{
    // The host pointer must be a QWidget; it is cast without a check.
    return new TestCheckout(static_cast<QWidget *>(host));
}

PaymentCheckout *DesktopPlugins::createWebCheckout(void *host)
{
    return DesktopWebViewModule::createCheckout(static_cast<QWidget *>(host), webCheckoutScript());
}

DesktopPlugins::CheckoutChoice DesktopPlugins::CheckoutChoice::fromSettings(
    const InstallationSettings &settings, QString *problem)
{
    CheckoutChoice choice;
    // The comparisons are exact and case-sensitive, so "Test" names no checkout.
    if (settings.checkout == u"test"_s) {
        choice.kind = Kind::Test;
    } else if (settings.checkout == u"web"_s) {
        // A strict parse that fails the script check leaves kind None and scriptUrl empty.
        if (DesktopWebCheckout::isAcceptableScript(QUrl(settings.checkoutUrl, QUrl::StrictMode))) {
            choice.kind = Kind::Web;
            choice.scriptUrl = settings.checkoutUrl;
        } else if (problem) {
            *problem = u"checkout_url (in [payment]) is not an https address; payments are off"_s;
        }
    } else if (!settings.checkout.isEmpty() && problem) {
        *problem = u"checkout (in [payment]) is neither web nor test; payments are off"_s;
    }
    return choice;
}

void DesktopPlugins::setCheckout(CheckoutChoice choice)
{
    m_checkout = std::move(choice);
    // A Test or None choice leaves the stored address as it was, but table() then never hands out
    // the web factory.
    if (m_checkout.kind == CheckoutChoice::Kind::Web)
        webCheckoutScript() = m_checkout.scriptUrl;
}

WebView *DesktopPlugins::createWebView(void *, QWidget *parent)
{
    return DesktopWebViewModule::create(parent);
}

PdfView *DesktopPlugins::createPdfView(void *, QWidget *parent)
{
    return DesktopModule::pdfView().createPdfView(parent);
}

VideoPlayer *DesktopPlugins::createVideoPlayer(void *, QWidget *parent)
{
    return DesktopModule::videoPlayer().createVideoPlayer(parent);
}

const PhoneNumbers *DesktopPlugins::phoneNumbers(void *)
{
    return DesktopModule::phoneNumbers().loadPhoneNumbers();
}

QuenloHostPlugins DesktopPlugins::table() const
{
    // Value-initialisation starts every entry as null, so any entry not set below stays null.
    QuenloHostPlugins plugins{};
    plugins.localNotifications = m_notifications.get();
    plugins.filePicker = m_filePicker.get();
    plugins.pushClient = m_push.get();
    plugins.shareService = m_share.get();
    plugins.urlLauncher = m_urlLauncher.get();
    plugins.documentsFolder = m_documents.get();
    switch (m_checkout.kind) {
    case CheckoutChoice::Kind::None:
        plugins.createPaymentCheckout = nullptr;
        break;
    case CheckoutChoice::Kind::Test:
        plugins.createPaymentCheckout = &DesktopPlugins::createCheckout;
        break;
    case CheckoutChoice::Kind::Web:
        plugins.createPaymentCheckout = &DesktopPlugins::createWebCheckout;
        break;
    }
    plugins.createWebView = &DesktopPlugins::createWebView;
    plugins.createPdfView = &DesktopPlugins::createPdfView;
    plugins.createVideoPlayer = &DesktopPlugins::createVideoPlayer;
    plugins.phoneNumbers = &DesktopPlugins::phoneNumbers;
    return plugins;
}
