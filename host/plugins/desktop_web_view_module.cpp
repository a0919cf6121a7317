/*
 * Forwards the module's path settings to the web view module that DesktopModule::webView()
 * returns, and creates web views and web checkouts from it. Both create calls check loaded()
 * first. Only when the module is not yet loaded do they put a LateSetUpNotices guard on the stack.
 * The guard swaps in its own Qt message handler while the module loads and makes its first view or
 * checkout, and puts the earlier handler back when the call returns.
 */
#include "plugins/desktop_web_view_module.h"

#include "plugins/desktop_module.h"

#include <QtGlobal>

#include <cstdio>

namespace {
// The engine warns when it is set up after the application started, which
// the host arranges on purpose (see main.cpp); those two notices stay out of
// the log while the module loads and makes its first view.
class LateSetUpNotices
{
public:
    LateSetUpNotices() { s_previous = qInstallMessageHandler(&LateSetUpNotices::handle); }
    ~LateSetUpNotices() { qInstallMessageHandler(s_previous); }
    // Copying is deleted so that only one destructor restores the handler its constructor saved.
    LateSetUpNotices(const LateSetUpNotices &) = delete;
    LateSetUpNotices &operator=(const LateSetUpNotices &) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Only warnings that begin with one of these two texts are dropped.
        if (type == QtWarningMsg
            && (message.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin"))
                || message.startsWith(QLatin1String("Attribute Qt::AA_ShareOpenGLContexts must be set"))))
            return;
        // Any other message goes on to the handler that was installed before the guard; when none
        // was recorded, the formatted message is written to stderr here.
        if (s_previous)
            s_previous(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }

    // This is static because the handler is a plain function pointer with no object to hold it.
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace

void DesktopWebViewModule::setPath(const QString &path)
{
    DesktopModule::webView().setPath(path);
}

QString DesktopWebViewModule::path()
{
    return DesktopModule::webView().path();
}

QString DesktopWebViewModule::defaultPath(const QString &dataDir)
{
    return DesktopModule::webView().defaultPath(dataDir);
}

WebView *DesktopWebViewModule::create(QWidget *parent)
{
    DesktopModule &module = DesktopModule::webView();
    if (module.loaded())
        return module.createWebView(parent);
    // The guard lives until the return, so notices raised while the module loads are filtered;
    // later calls take the branch above and never swap the handler.
    LateSetUpNotices quiet;
    return module.createWebView(parent);
}

PaymentCheckout *DesktopWebViewModule::createCheckout(QWidget *window, const QString &scriptUrl)
{
    DesktopModule &module = DesktopModule::webView();
    if (module.loaded())
        return module.createWebCheckout(window, scriptUrl);
    LateSetUpNotices quiet;
    return module.createWebCheckout(window, scriptUrl);
}
