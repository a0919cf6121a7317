#include "host_window.h"

#include "host_decisions.h"
#ifdef Q_OS_WIN
#include "windows/windows_host.h"
#endif

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPixmap>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>

HostWindow::HostWindow(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMinimumSize(360, 480);
}

bool HostWindow::createHidden()
{
    create();
    if (!windowHandle())
        return false;
#ifdef Q_OS_WIN
    WindowsHost::applyFrameTheme(this);
#endif
    return true;
}

void HostWindow::showWhenDrawn()
{
    // Pending layout and polish run first; the off-screen render then does
    // the first frame's work so the window appears with its content.
    QTimer::singleShot(0, this, [this] {
        ensurePolished();
        [[maybe_unused]] const QPixmap warm = grab();
        show();
    });
}

void HostWindow::changeEvent(QEvent *event)
{
#ifdef Q_OS_WIN
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ThemeChange)
        WindowsHost::applyFrameTheme(this);
#endif
    QWidget::changeEvent(event);
}

bool HostWindow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // QUENLO_STARTUP_TRACE=1 reports when the first frame reached the screen
    // (milliseconds since the process started), for the start-up benchmark.
    if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint) {
        if (!m_firstFrameReported && isVisible() && qEnvironmentVariableIsSet("QUENLO_STARTUP_TRACE")) {
            m_firstFrameReported = true;
            // The steady clock is the system's monotonic one, as the benchmark's is.
            const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now().time_since_epoch());
            std::fprintf(stderr, "qn-first-frame-monotonic-ms %lld\n", static_cast<long long>(now.count()));
            std::fflush(stderr);
        }
    }
    return handled;
}
