#pragma once

// The modal busy layer: covers the window with a blurred copy of what it
// shows and a spinner, and takes every click and key until it is hidden.
//   BusyOverlay::setBusy(this, controller->loading());

#include <QPixmap>
#include <QWidget>

class QTimer;

class BusyOverlay : public QWidget
{
    Q_OBJECT
public:
    // Shows (or hides) the layer over context's window; one per window.
    static void setBusy(const QWidget *context, bool busy);
    static bool isBusy(const QWidget *context);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    explicit BusyOverlay(QWidget *window);
    void capture();

    QPixmap m_blurred;
    QTimer *m_spin;
    int m_angle = 0;
};
