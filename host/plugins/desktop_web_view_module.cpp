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
    const QuenloCreateWebView entry = load();
    return entry ? entry(parent) : nullptr;
}
