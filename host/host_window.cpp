#include "host_window.h"

#include "host_decisions.h"
#ifdef Q_OS_WIN
#include "windows/windows_host.h"
#endif

#include <QEvent>
#include <QPixmap>
#include <QTimer>
#include <QWindow>

HostWindow::HostWindow(QWidget *parent)
    : QWidget(parent)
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
