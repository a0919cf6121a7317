#include "plugins/desktop_web_view_module.h"

#include <QDir>
#include <QLibrary>

#include <cstdio>

namespace {
struct Module
{
    QString path;
    bool tried = false;
    QuenloCreateWebView entry = nullptr;
};

Module &module()
{
    static Module instance;
    return instance;
}

// The engine warns when it is set up after the application started, which
// the host arranges on purpose (see main.cpp); those two notices stay out of
// the log while the module loads and makes its first view.
class LateSetUpNotices
{
public:
    LateSetUpNotices() { s_previous = qInstallMessageHandler(&LateSetUpNotices::handle); }
    ~LateSetUpNotices() { qInstallMessageHandler(s_previous); }
    LateSetUpNotices(const LateSetUpNotices &) = delete;
    LateSetUpNotices &operator=(const LateSetUpNotices &) = delete;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg
            && (message.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin"))
                || message.startsWith(QLatin1String("Attribute Qt::AA_ShareOpenGLContexts must be set"))))
            return;
        if (s_previous)
            s_previous(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }

    static inline QtMessageHandler s_previous = nullptr;
};

QuenloCreateWebView load()
{
    Module &m = module();
    if (m.tried)
        return m.entry;
    m.tried = true;
    if (m.path.isEmpty()) {
        std::fprintf(stderr, "qn: no web view module is set\n");
        return nullptr;
    }
    // Never unloaded: the engine's threads outlive any single view.
    QLibrary library(m.path);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load()) {
        std::fprintf(stderr, "qn: web views are not available: %s\n", qPrintable(library.errorString()));
        return nullptr;
    }
    m.entry = reinterpret_cast<QuenloCreateWebView>(library.resolve(QUENLO_WEB_VIEW_ENTRY));
    if (!m.entry)
        std::fprintf(stderr, "qn: %s has no entry %s\n", qPrintable(m.path), QUENLO_WEB_VIEW_ENTRY);
    return m.entry;
}
} // namespace

void DesktopWebViewModule::setPath(const QString &path)
{
    Module &m = module();
    if (m.path == path)
        return;
    m.path = path;
    if (!m.entry)
        m.tried = false;
}

QString DesktopWebViewModule::path()
{
    return module().path;
}

QString DesktopWebViewModule::defaultPath(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("web_view"));
}

WebView *DesktopWebViewModule::create(QWidget *parent)
{
    static bool madeOne = false;
    if (madeOne)
        return module().entry ? module().entry(parent) : nullptr;
    LateSetUpNotices quiet;
    const QuenloCreateWebView entry = load();
    WebView *view = entry ? entry(parent) : nullptr;
    madeOne = view != nullptr;
    return view;
}
