#include "demo_gui_session.h"

namespace {

QtMessageHandler forwardTo = nullptr;

// A headless server has no per-user runtime folder; the application we make
// only draws into memory, so Qt's note about it is noise in the service's output.
void dropRuntimeFolderNotice(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg
        && message.startsWith(QLatin1StringView("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (forwardTo != nullptr)
        forwardTo(type, context, message);
}

} // namespace

DemoGuiSession::DemoGuiSession()
{
    if (QCoreApplication::instance() == nullptr) {
        m_previousHandler = qInstallMessageHandler(dropRuntimeFolderNotice);
        forwardTo = m_previousHandler;
        // The command-line option wins over QT_QPA_PLATFORM, so a stray
        // "xcb" in the environment of a headless server cannot abort the process.
        m_ownApp = std::make_unique<QGuiApplication>(m_argc, m_argv);
        m_canPaint = true;
        return;
    }
    m_canPaint = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

DemoGuiSession::~DemoGuiSession()
{
    if (m_ownApp) {
        m_ownApp.reset();
        qInstallMessageHandler(m_previousHandler);
        forwardTo = nullptr;
    }
}
