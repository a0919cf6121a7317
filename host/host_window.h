#pragma once

// The main window: hidden until the application's root is ready, then shown
// with its layout done; closing it ends the event loop.

#include <QWidget>

class HostWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HostWindow(QWidget *parent = nullptr);

    // Creates the native window without showing it; false when that fails.
    bool createHidden();
    // Shows the window once pending layout and polish have run, so that its
    // first frame on screen is the application's first frame.
    void showWhenDrawn();

protected:
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_firstFrameReported = false;
};
