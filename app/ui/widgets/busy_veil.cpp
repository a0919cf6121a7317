#include "ui/widgets/busy_veil.h"

#include "ui/widgets/busy_overlay.h"

#include <QWidget>

BusyVeil::BusyVeil(QWidget *screen)
    : QObject(screen)
    , m_screen(screen)
{
}

BusyVeil::~BusyVeil()
{
    if (m_busy && m_window)
        BusyOverlay::setBusy(m_window, false);
}

void BusyVeil::setBusy(bool busy)
{
    if (busy == m_busy || !m_screen)
        return;
    m_busy = busy;
    // The window is remembered, so the overlay can still be taken away while the screen is torn down.
    if (busy)
        m_window = m_screen->window();
    BusyOverlay::setBusy(m_window ? m_window.data() : m_screen.data(), busy);
}
