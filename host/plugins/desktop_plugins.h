#pragma once

// Every desktop facility the host registers, made and owned here in the
// order they are registered: local notifications, (window placement, done by
// the host itself), file chooser, push client, sharing, URL launcher, then
// the documents folder and the payment checkout; web views come from
// DesktopWebViewModule when a page first asks for one, document viewers,
// video players and the phone numbering plans from their DesktopModule the
// same way.

#include "platform/host_context.h"

#include <QString>

#include <memory>

class QWidget;
class DesktopLocalNotifications;
class DesktopFilePicker;
class DesktopPushClient;
class DesktopShareService;
class DesktopUrlLauncher;
class DesktopDocumentsFolder;
struct InstallationSettings;

class DesktopPlugins
{
public:
    explicit DesktopPlugins(QWidget *window);
    ~DesktopPlugins();

    // The table handed to the application; valid while this object lives.
    QuenloHostPlugins table() const;

    // Which checkout a purchase opens. None unless the installation chooses
    // one: an installation that named no checkout must not grant purchases
    // that nobody paid for.
    struct CheckoutChoice
    {
        enum class Kind { None, Test, Web };
        Kind kind = Kind::None;
        QString scriptUrl; // Web: the gateway's checkout script

        // The installation's choice; a web checkout without a secure script
        // address is none (with the reason in *problem).
        static CheckoutChoice fromSettings(const InstallationSettings &settings, QString *problem = nullptr);
    };
    // Takes effect in the next table().
    void setCheckout(CheckoutChoice choice);
    CheckoutChoice checkout() const { return m_checkout; }

private:
    static PaymentCheckout *createCheckout(void *host);
    static PaymentCheckout *createWebCheckout(void *host);
    static WebView *createWebView(void *host, QWidget *parent);
    static PdfView *createPdfView(void *host, QWidget *parent);
    static VideoPlayer *createVideoPlayer(void *host, QWidget *parent);
    static const PhoneNumbers *phoneNumbers(void *host);

    std::unique_ptr<DesktopLocalNotifications> m_notifications;
    std::unique_ptr<DesktopFilePicker> m_filePicker;
    std::unique_ptr<DesktopPushClient> m_push;
    std::unique_ptr<DesktopShareService> m_share;
    std::unique_ptr<DesktopUrlLauncher> m_urlLauncher;
    std::unique_ptr<DesktopDocumentsFolder> m_documents;
    CheckoutChoice m_checkout;
};
