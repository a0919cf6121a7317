#pragma once

// A screen's hold on a modal busy overlay: shows it while the screen is busy
// and takes it away again when the screen stops being busy or goes away busy
// (a screen replaced mid-wait must not leave the window blocked). The overlay
// covers the screen's window, or only the widget given as cover (a page of
// the home shell veils itself and leaves the shell's bars alone).

#include <QObject>
#include <QPointer>

class QWidget;

class BusyVeil : public QObject
{
    Q_OBJECT
public:
    explicit BusyVeil(QWidget *screen, QWidget *cover = nullptr);
    ~BusyVeil() override;

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

private:
    QPointer<QWidget> m_screen;
    QPointer<QWidget> m_cover;
    // Where the hold was placed, remembered so it can be released while the screen is torn down.
    QPointer<QWidget> m_host;
    bool m_busy = false;
};
