#pragma once

// A screen's hold on the window's modal busy overlay: shows it while the
// screen is busy and takes it away again when the screen stops being busy or
// goes away busy (a screen replaced mid-wait must not leave the window blocked).

#include <QObject>
#include <QPointer>

class QWidget;

class BusyVeil : public QObject
{
    Q_OBJECT
public:
    explicit BusyVeil(QWidget *screen);
    ~BusyVeil() override;

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

private:
    QPointer<QWidget> m_screen;
    QPointer<QWidget> m_window;
    bool m_busy = false;
};
