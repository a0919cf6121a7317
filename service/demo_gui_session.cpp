#include "demo_gui_session.h"

DemoGuiSession::DemoGuiSession()
{
    if (QCoreApplication::instance() == nullptr) {
        // The command-line option wins over QT_QPA_PLATFORM, so a stray
        // "xcb" in the environment of a headless server cannot abort the process.
        m_ownApp = std::make_unique<QGuiApplication>(m_argc, m_argv);
        m_canPaint = true;
        return;
    }
    m_canPaint = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

DemoGuiSession::~DemoGuiSession() = default;
