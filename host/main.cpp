// qn: opens the main window, registers the desktop's facilities and runs the
// application library data/app.so inside the window until it is closed.

#include "core/config/installation_settings.h"
#include "host_decisions.h"
#include "host_window.h"
#include "platform/host_context.h"
#include "plugins/desktop_module.h"
#include "plugins/desktop_plugins.h"
#include "plugins/desktop_web_view_module.h"
#ifdef Q_OS_WIN
#include "windows/windows_host.h"
#endif

#include <QApplication>
#include <QCursor>
#include <QLibrary>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <memory>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#ifndef QUENLO_PRODUCT_VERSION
#error "QUENLO_PRODUCT_VERSION names the product version compiled into the host"
#endif

namespace {

std::vector<std::string> commandLineArguments(int argc, char **argv)
{
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return HostDecisions::entryArguments(WindowsHost::commandLine());
#else
    std::vector<std::string> out;
    for (int i = 1; i < argc; ++i)
        out.push_back(HostDecisions::fromSystemEncoding(argv[i]));
    return out;
#endif
}

void placeWindow(QWidget &window)
{
    // The monitor under the pointer takes the window, centred in its work area.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize size(HostDecisions::kWindowWidth, HostDecisions::kWindowHeight);
    window.resize(size);
    if (screen)
        window.move(HostDecisions::centredIn(screen->availableGeometry(), size).topLeft());
}

void prepareWebViews()
{
    // Qt::AA_ShareOpenGLContexts is deliberately left unset: with it Qt makes an
    // OpenGL context at start-up (on X11 some 55 MB and 35 ms before the first
    // frame) for a web view most sessions never open. The web view module has
    // the engine make its shared context when the first document page opens.
#ifdef Q_OS_UNIX
    // The browser engine refuses to start as root with its sandbox on (as in
    // containers and kiosk set-ups). The engine only ever shows the operator's
    // documents from the installation settings, so it runs without it then; a
    // value the user set is left alone.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
}

} // namespace

int main(int argc, char **argv)
{
#ifdef Q_OS_WIN
    WindowsHost::attachConsole();
#endif
    // The arguments are taken before Qt removes the ones it understands.
    const std::vector<std::string> arguments = commandLineArguments(argc, argv);
    prepareWebViews();
    QApplication application(argc, argv);

    const QString dataDir = HostDecisions::dataFolder(QCoreApplication::applicationDirPath());
    QLibrary library(HostDecisions::appLibrary(dataDir));
    if (!library.load()) {
        std::fprintf(stderr, "qn: cannot load the application: %s\n", qPrintable(library.errorString()));
        return 1;
    }
    auto entry = reinterpret_cast<QuenloAppMain>(library.resolve(QUENLO_APP_ENTRY));
    if (!entry) {
        std::fprintf(stderr, "qn: %s has no entry %s\n", qPrintable(library.fileName()), QUENLO_APP_ENTRY);
        return 1;
    }

    auto window = std::make_unique<HostWindow>();
    window->setWindowTitle(QStringLiteral("qn"));
    placeWindow(*window);
    if (!window->createHidden()) {
        std::fprintf(stderr, "qn: cannot create the main window\n");
        return 1;
    }
    DesktopWebViewModule::setPath(DesktopWebViewModule::defaultPath(dataDir));
    DesktopModule::pdfView().setPath(DesktopModule::pdfView().defaultPath(dataDir));
    DesktopModule::videoPlayer().setPath(DesktopModule::videoPlayer().defaultPath(dataDir));
    DesktopModule::phoneNumbers().setPath(DesktopModule::phoneNumbers().defaultPath(dataDir));
    auto plugins = std::make_unique<DesktopPlugins>(window.get());
    if (const auto settings = InstallationSettings::load(InstallationSettings::defaultPath(dataDir))) {
        QString problem;
        plugins->setCheckout(DesktopPlugins::CheckoutChoice::fromSettings(settings.value(), &problem));
        if (!problem.isEmpty())
            std::fprintf(stderr, "qn: %s\n", qPrintable(problem));
    }

    std::vector<const char *> argPointers;
    for (const std::string &a : arguments)
        argPointers.push_back(a.c_str());
    const QByteArray dataDirUtf8 = dataDir.toUtf8();
    const QuenloHostPlugins hostPlugins = plugins->table();
    QuenloHostContext context{};
    context.structSize = sizeof(QuenloHostContext);
    context.productVersion = QUENLO_PRODUCT_VERSION;
    context.argc = int(argPointers.size());
    context.argv = argPointers.data();
    context.dataDir = dataDirUtf8.constData();
    context.window = window.get();
    context.plugins = &hostPlugins;
    context.host = window.get();
    context.rootReady = [](void *host) { static_cast<HostWindow *>(host)->showWhenDrawn(); };

    if (entry(&context) != 0)
        return 1;
    const int code = application.exec();
    // The window holds the application's widgets: they go while their code is loaded.
    window.reset();
    plugins.reset();
    return code;
}
