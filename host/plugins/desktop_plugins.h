#pragma once

// Every desktop facility the host registers, made and owned here in the
// order they are registered: local notifications, (window placement, done by
// the host itself), file chooser, push client, sharing, URL launcher, then
// the documents folder and the payment checkout; web views come from
// DesktopWebViewModule when a page first asks for one, document viewers and
// video players from their DesktopModule the same way.

#include "platform/host_context.h"

#include <memory>

class QWidget;
class DesktopLocalNotifications;
class DesktopFilePicker;
class DesktopPushClient;
class DesktopShareService;
class DesktopUrlLauncher;
class DesktopDocumentsFolder;

class DesktopPlugins
{
public:
    explicit DesktopPlugins(QWidget *window);
    ~DesktopPlugins();

    // The table handed to the application; valid while this object lives.
    QuenloHostPlugins table() const;

private:
    static PaymentCheckout *createCheckout(void *host);
    static WebView *createWebView(void *host, QWidget *parent);
    static PdfView *createPdfView(void *host, QWidget *parent);
    static VideoPlayer *createVideoPlayer(void *host, QWidget *parent);

    std::unique_ptr<DesktopLocalNotifications> m_notifications;
    std::unique_ptr<DesktopFilePicker> m_filePicker;
    std::unique_ptr<DesktopPushClient> m_push;
    std::unique_ptr<DesktopShareService> m_share;
    std::unique_ptr<DesktopUrlLauncher> m_urlLauncher;
    std::unique_ptr<DesktopDocumentsFolder> m_documents;
};
