#include "host_window.h"

#include "host_decisions.h"
#ifdef Q_OS_WIN
#include "windows/windows_host.h"
#endif

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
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
    // Pending layout and polish run first, so the window appears with its
    // content; its first frame is the one drawn on screen, never a rehearsal
    // off it.
    QTimer::singleShot(0, this, [this] {
        ensurePolished();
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
    // QUENLO_STARTUP_TRACE=1 reports when the first frame reached the screen
    // (milliseconds since the process started), for the start-up benchmark.
    // The window's content may cover it whole, so the paints of everything in
    // it are watched, and only until the first one on screen.
    if (event->type() == QEvent::Show && !m_firstFrameReported
        && qEnvironmentVariableIsSet("QUENLO_STARTUP_TRACE"))
        QCoreApplication::instance()->installEventFilter(this);
    return QWidget::event(event);
}

bool HostWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_firstFrameReported && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this && isVisible() && windowHandle()
        && windowHandle()->isExposed()) {
        m_firstFrameReported = true;
        QCoreApplication::instance()->removeEventFilter(this);
        // The steady clock is the system's monotonic one, as the benchmark's is.
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        std::fprintf(stderr, "qn-first-frame-monotonic-ms %lld\n", static_cast<long long>(now.count()));
        std::fflush(stderr);
    }
    return QWidget::eventFilter(watched, event);
}
