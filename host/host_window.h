#pragma once

// The main window: hidden until the application's first frame is drawn,
// then shown; closing it ends the event loop.

#include <QWidget>

class HostWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HostWindow(QWidget *parent = nullptr);

    // Creates the native window without showing it; false when that fails.
    bool createHidden();
    // Draws the first frame off screen, then shows the window with it.
    void showWhenDrawn();

protected:
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool m_firstFrameReported = false;
};
