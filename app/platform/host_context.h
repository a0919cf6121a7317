#pragma once

// What the host `qn` hands to the application library `app` (data/app.so):
// one C entry, resolved by name, and the context it is called with.
//
//   int quenlo_app_main(const QuenloHostContext *context);
//
// The host creates the QApplication and the main window (still hidden), then
// calls the entry. The application builds its root inside that window and
// calls rootReady once the root can draw its first frame; the host shows the
// window then. The entry returns 0 when start-up is under way, non-zero (with
// the reason on stderr) when the application cannot be created; a failure
// later in start-up ends the event loop with exit code 1.

#include <cstdint>

class QWidget;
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
class WebView;

extern "C" {

// The desktop's facilities, in the order the application registers them.
// Any may be null: the application then goes without it.
struct QuenloHostPlugins
{
    LocalNotifications *localNotifications;
    FilePicker *filePicker;
    PushClient *pushClient;
    ShareService *shareService;
    UrlLauncher *urlLauncher;
    DocumentsFolder *documentsFolder;
    // A fresh checkout for every purchase; the caller owns it.
    PaymentCheckout *(*createPaymentCheckout)(void *host);
    // A web view inside parent, owned by parent; null when none can be made.
    // Called only when a page that shows one opens.
    WebView *(*createWebView)(void *host, QWidget *parent);
    // A document viewer and a video player inside parent, owned by parent;
    // null when none can be made. Called only when a page that shows one opens.
    PdfView *(*createPdfView)(void *host, QWidget *parent);
    VideoPlayer *(*createVideoPlayer)(void *host, QWidget *parent);
    // The numbering plans, loaded on the first call (from any thread, one
    // at a time) and kept for the rest of the run; null when they cannot be
    // loaded.
    const PhoneNumbers *(*phoneNumbers)(void *host);
};

struct QuenloHostContext
{
    // sizeof(QuenloHostContext) as the host was built, for later growth.
    std::uint32_t structSize;
    // The product version of the host, "<version name>+<build number>".
    const char *productVersion;
    // The command-line arguments without the program name, each in UTF-8
    // (an argument that could not be converted is "").
    int argc;
    const char *const *argv;
    // The data folder beside the executable (UTF-8).
    const char *dataDir;
    // The main window, created hidden; the application fills it.
    QWidget *window;
    const QuenloHostPlugins *plugins;
    // Handed back to the callbacks.
    void *host;
    // The root is in the window and ready to draw: show the window.
    void (*rootReady)(void *host);
};

typedef int (*QuenloAppMain)(const QuenloHostContext *context);

} // extern "C"

#define QUENLO_APP_ENTRY "quenlo_app_main"
