#include "plugins/desktop_web_view.h"

#include "platform/web_address.h"
#include "plugins/desktop_url_launcher.h"
#include "plugins/desktop_web_navigation.h"
#include "plugins/desktop_web_view_module.h"

#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

// The engine's own set-up of the OpenGL context its views share with the
// application, for an engine loaded after the application started. Exported
// by Qt WebEngine but not declared in its public headers.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace {

// The document's navigation follows DesktopWebNavigation's rule.
class DocumentPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        switch (DesktopWebNavigation::decide(url, type == NavigationTypeLinkClicked, isMainFrame)) {
        case DesktopWebNavigation::Decision::Follow:
            return true;
        case DesktopWebNavigation::Decision::HandOver:
            DesktopUrlLauncher().openUrl(url);
            return false;
        case DesktopWebNavigation::Decision::Refuse:
            return false;
        }
        return false;
    }

    // A link meant for another window opens in the desktop's browser instead.
    QWebEnginePage *createWindow(WebWindowType) override;
};

// Stands in for the other window just long enough to learn where it would go.
class HandOverPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame) {
            DesktopUrlLauncher().openUrl(url); // web, telephone and e-mail links only
            deleteLater();
        }
        return false;
    }
};

QWebEnginePage *DocumentPage::createWindow(WebWindowType)
{
    return new HandOverPage(profile(), this);
}

QWebEngineProfile *documentProfile()
{
    // The off-the-record default profile: nothing the documents set is kept
    // on disk. It is made on first use, when the first document page opens.
    QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
    static const bool downloadsRefused = [profile] {
        QObject::connect(profile, &QWebEngineProfile::downloadRequested, profile,
                         [](QWebEngineDownloadRequest *download) { download->cancel(); });
        return true;
    }();
    Q_UNUSED(downloadsRefused);
    return profile;
}

} // namespace

void DesktopWebView::prepareEngine()
{
    // The host leaves Qt::AA_ShareOpenGLContexts unset so that start-up makes
    // no OpenGL context; the engine makes the shared one now, before its first
    // view (where OpenGL is unavailable it draws in software).
    static const bool engineReady = [] {
        QtWebEngineCore::initialize();
        return true;
    }();
    Q_UNUSED(engineReady);
}

DesktopWebView *DesktopWebView::create(QWidget *parent)
{
    prepareEngine();
    auto *view = new QWebEngineView(parent);
    auto *page = new DocumentPage(documentProfile(), view);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    page->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    // Other windows only from a link the user follows.
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    view->setPage(page);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    return new DesktopWebView(view);
}

DesktopWebView::DesktopWebView(QWebEngineView *view) : WebView(view), m_view(view)
{
    connect(view, &QWebEngineView::loadProgress, this, &WebView::loadProgress);
    connect(view, &QWebEngineView::loadFinished, this, &WebView::loadFinished);
    connect(view, &QWebEngineView::titleChanged, this, &WebView::titleChanged);
}

QWidget *DesktopWebView::widget() const
{
    return m_view;
}

void DesktopWebView::load(const QUrl &address)
{
    if (!m_view)
        return;
    if (!isWebAddress(address)) {
        // Queued, like a real load's end, so callers see the same order either way.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT loadFinished(false); }, Qt::QueuedConnection);
        return;
    }
    m_view->load(address);
}

extern "C" Q_DECL_EXPORT WebView *quenlo_create_web_view(QWidget *parent)
{
    return DesktopWebView::create(parent);
}
