/*
 * Places and lifts this object's hold on a busy overlay, remembering where it was placed so the
 * release reaches the same layer.
 */
#include "ui/widgets/busy_veil.h"

#include "ui/widgets/busy_overlay.h"

#include <QWidget>

BusyVeil::BusyVeil(QWidget *screen, QWidget *cover) : QObject(screen), m_screen(screen), m_cover(cover) {}

BusyVeil::~BusyVeil()
{
    // A layer on a widget that is going away goes with it.
    if (m_busy && m_host && m_host != m_screen && m_host != m_cover)
        BusyOverlay::release(m_host, this);
}

void BusyVeil::setBusy(bool busy)
{
    // Repeated values are ignored, so one screen holds the layer at most once.
    if (busy == m_busy || !m_screen)
        return;
    if (busy) {
        m_host = m_cover ? m_cover.data() : m_screen->window();
        BusyOverlay::hold(m_host, this);
    } else if (m_host) {
        BusyOverlay::release(m_host, this);
    }
    m_busy = busy;
}
