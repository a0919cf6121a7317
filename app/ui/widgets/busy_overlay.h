#pragma once

// The modal busy layer: covers a window (or one page of it) with a blurred
// copy of what it shows and a spinner, and takes every click and key until it
// is lifted. Holds are counted: the layer stays until every hold placed on
// it has been released, so one screen's wait can never lift another's.
//   BusyOverlay::hold(page);  ...  BusyOverlay::release(page);

#include <QPixmap>
#include <QWidget>

class QTimer;

class BusyOverlay : public QWidget
{
    Q_OBJECT
public:
    // Places one hold on the layer over host, showing it with the first.
    static void hold(QWidget *host);
    // Takes one hold away; the last one hides the layer.
    static void release(QWidget *host);
    // One hold on (or off) the layer over context's window.
    static void setBusy(const QWidget *context, bool busy);
    // Whether a layer covers context's window or any part of it.
    static bool isBusy(const QWidget *context);
    // The holds on the layer over host.
    static int holds(const QWidget *host);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    explicit BusyOverlay(QWidget *host);
    void capture();

    QPixmap m_blurred;
    QTimer *m_spin;
    int m_angle = 0;
    int m_holds = 0;
};
