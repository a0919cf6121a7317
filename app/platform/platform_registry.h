#pragma once

// Where the application finds the desktop's facilities. The host registers
// its implementations at start; tests register recording fakes. Nothing is
// owned here: whoever registers keeps the object alive until it registers
// nullptr or another one. Every lookup of a facility nobody registered gives
// nullptr, and callers carry on without it.

#include "platform/platform_export.h"

#include <functional>
#include <memory>

class DocumentsFolder;
class FilePicker;
class LocalNotifications;
class PaymentCheckout;
class PdfView;
class PhoneNumbers;
class PushClient;
class ShareService;
class UrlLauncher;
class VideoPlayer;
class QWidget;
class WebView;

class QUENLO_PLATFORM_EXPORT PlatformRegistry
{
public:
    // A fresh checkout for every purchase, so one purchase's handlers never
    // hear another's events.
    using CheckoutFactory = std::function<std::unique_ptr<PaymentCheckout>()>;

    static std::unique_ptr<PaymentCheckout> createPaymentCheckout();
    static void setPaymentCheckoutFactory(CheckoutFactory factory);

    static LocalNotifications *localNotifications();
    static void setLocalNotifications(LocalNotifications *notifications);

    static PushClient *pushClient();
    static void setPushClient(PushClient *client);

    static UrlLauncher *urlLauncher();
    static void setUrlLauncher(UrlLauncher *launcher);

    static DocumentsFolder *documentsFolder();
    static void setDocumentsFolder(DocumentsFolder *folder);

    static FilePicker *filePicker();
    static void setFilePicker(FilePicker *picker);

    static ShareService *shareService();
    static void setShareService(ShareService *service);

    // A web view for a page that shows one, made only when that page opens:
    // the view is a child of parent and goes with it. Nullptr when nobody
    // registered a factory or the view cannot be made here.
    using WebViewFactory = std::function<WebView *(QWidget *parent)>;
    static WebView *createWebView(QWidget *parent);
    static void setWebViewFactory(WebViewFactory factory);

    // A document viewer and a video player, made the same way as web views.
    using PdfViewFactory = std::function<PdfView *(QWidget *parent)>;
    static PdfView *createPdfView(QWidget *parent);
    static void setPdfViewFactory(PdfViewFactory factory);

    using VideoPlayerFactory = std::function<VideoPlayer *(QWidget *parent)>;
    static VideoPlayer *createVideoPlayer(QWidget *parent);
    static void setVideoPlayerFactory(VideoPlayerFactory factory);

    // The numbering plans, loaded by the loader on the first call that finds
    // them (on whichever thread makes it) and then kept by the loader's side.
    // Nullptr when nobody registered a loader or the plans cannot be loaded.
    // Safe to call from any thread.
    using PhoneNumbersLoader = std::function<const PhoneNumbers *()>;
    static const PhoneNumbers *phoneNumbers();
    static void setPhoneNumbersLoader(PhoneNumbersLoader loader);

    // Forgets every registration.
    static void clear();
};
