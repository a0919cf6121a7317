/*
 * Keeps every registered facility in one function-local static Registry, which each getter reads
 * and each setter overwrites without taking ownership. Factories are kept as std::function and run
 * again on every create call, and an empty one gives nullptr. Only the phone-plans loader, its
 * setter and clear take a mutex, since the plans may be asked for from a worker thread; every
 * other member is read and written without locking.
 */
#include "platform/platform_registry.h"

#include "platform/payment_checkout.h"

#include <mutex>

namespace {
// Default-constructed, every pointer is null and every std::function is empty; clear puts the
// registry back into this state.
struct Registry
{
    PlatformRegistry::CheckoutFactory checkoutFactory;
    LocalNotifications *localNotifications = nullptr;
    PushClient *pushClient = nullptr;
    UrlLauncher *urlLauncher = nullptr;
    DocumentsFolder *documentsFolder = nullptr;
    FilePicker *filePicker = nullptr;
    ShareService *shareService = nullptr;
    PlatformRegistry::WebViewFactory webViewFactory;
    PlatformRegistry::PdfViewFactory pdfViewFactory;
    PlatformRegistry::VideoPlayerFactory videoPlayerFactory;
    PlatformRegistry::PhoneNumbersLoader phoneNumbersLoader;
};

// The phone plans are asked for from a worker thread too, while the UI thread
// may register or clear; the loader is copied under this lock and run outside it.
std::mutex &phoneNumbersLock()
{
    static std::mutex lock;
    return lock;
}

// Built on first use, so a call made from another translation unit's static initialiser never
// meets an unconstructed object.
Registry &registry()
{
    static Registry instance;
    return instance;
}
} // namespace

// Each call runs the factory again, so each purchase gets its own checkout, which the caller then
// owns.
std::unique_ptr<PaymentCheckout> PlatformRegistry::createPaymentCheckout()
{
    const auto &factory = registry().checkoutFactory;
    return factory ? factory() : nullptr;
}

void PlatformRegistry::setPaymentCheckoutFactory(CheckoutFactory factory)
{
    registry().checkoutFactory = std::move(factory);
}

LocalNotifications *PlatformRegistry::localNotifications()
{
    return registry().localNotifications;
}
void PlatformRegistry::setLocalNotifications(LocalNotifications *notifications)
{
    registry().localNotifications = notifications;
}

PushClient *PlatformRegistry::pushClient()
{
    return registry().pushClient;
}
void PlatformRegistry::setPushClient(PushClient *client)
{
    registry().pushClient = client;
}

UrlLauncher *PlatformRegistry::urlLauncher()
{
    return registry().urlLauncher;
}
void PlatformRegistry::setUrlLauncher(UrlLauncher *launcher)
{
    registry().urlLauncher = launcher;
}

DocumentsFolder *PlatformRegistry::documentsFolder()
{
    return registry().documentsFolder;
}
void PlatformRegistry::setDocumentsFolder(DocumentsFolder *folder)
{
    registry().documentsFolder = folder;
}

FilePicker *PlatformRegistry::filePicker()
{
    return registry().filePicker;
}
void PlatformRegistry::setFilePicker(FilePicker *picker)
{
    registry().filePicker = picker;
}

ShareService *PlatformRegistry::shareService()
{
    return registry().shareService;
}
void PlatformRegistry::setShareService(ShareService *service)
{
    registry().shareService = service;
}

// With no factory registered this gives nullptr and leaves parent untouched.
WebView *PlatformRegistry::createWebView(QWidget *parent)
{
    const auto &factory = registry().webViewFactory;
    return factory ? factory(parent) : nullptr;
}

void PlatformRegistry::setWebViewFactory(WebViewFactory factory)
{
    registry().webViewFactory = std::move(factory);
}

PdfView *PlatformRegistry::createPdfView(QWidget *parent)
{
    const auto &factory = registry().pdfViewFactory;
    return factory ? factory(parent) : nullptr;
}

void PlatformRegistry::setPdfViewFactory(PdfViewFactory factory)
{
    registry().pdfViewFactory = std::move(factory);
}

VideoPlayer *PlatformRegistry::createVideoPlayer(QWidget *parent)
{
    const auto &factory = registry().videoPlayerFactory;
    return factory ? factory(parent) : nullptr;
}

void PlatformRegistry::setVideoPlayerFactory(VideoPlayerFactory factory)
{
    registry().videoPlayerFactory = std::move(factory);
}

const PhoneNumbers *PlatformRegistry::phoneNumbers()
{
    // The loader is copied under the lock and called after the lock is released, so a slow first
    // load blocks neither a setter nor clear on the UI thread, and the copy stays valid even if
    // the registration is replaced meanwhile.
    PhoneNumbersLoader loader;
    {
        const std::lock_guard lock(phoneNumbersLock());
        loader = registry().phoneNumbersLoader;
    }
    return loader ? loader() : nullptr;
}

void PlatformRegistry::setPhoneNumbersLoader(PhoneNumbersLoader loader)
{
    const std::lock_guard lock(phoneNumbersLock());
    registry().phoneNumbersLoader = std::move(loader);
}

void PlatformRegistry::clear()
{
    // Held so that replacing the whole Registry cannot race with phoneNumbers copying the loader.
    const std::lock_guard lock(phoneNumbersLock());
    registry() = Registry{};
}
