#include "plugins/desktop_plugins.h"

#include "plugins/desktop_documents_folder.h"
#include "plugins/desktop_file_picker.h"
#include "plugins/desktop_local_notifications.h"
#include "plugins/desktop_module.h"
#include "plugins/desktop_push_client.h"
#include "plugins/desktop_share_service.h"
#include "plugins/desktop_url_launcher.h"
#include "plugins/desktop_web_view_module.h"
#include "plugins/test_checkout.h"

#include <QWidget>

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
    return new TestCheckout(static_cast<QWidget *>(host));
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

QuenloHostPlugins DesktopPlugins::table() const
{
    QuenloHostPlugins plugins{};
    plugins.localNotifications = m_notifications.get();
    plugins.filePicker = m_filePicker.get();
    plugins.pushClient = m_push.get();
    plugins.shareService = m_share.get();
    plugins.urlLauncher = m_urlLauncher.get();
    plugins.documentsFolder = m_documents.get();
    plugins.createPaymentCheckout = &DesktopPlugins::createCheckout;
    plugins.createWebView = &DesktopPlugins::createWebView;
    plugins.createPdfView = &DesktopPlugins::createPdfView;
    plugins.createVideoPlayer = &DesktopPlugins::createVideoPlayer;
    return plugins;
}
