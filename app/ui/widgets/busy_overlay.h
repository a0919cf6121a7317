#pragma once

// The modal busy layer: covers a window (or one page of it) with a blurred
// copy of what it shows and a spinner, and takes every click and key until it
// is lifted. Holds are counted by holder: the layer stays until every holder
// has let go (or gone away), so one screen's wait can never lift another's,
// while one holder saying "busy" twice still holds once.
//   BusyOverlay::hold(page, this);  ...  BusyOverlay::release(page, this);

#include <QPixmap>
#include <QSet>
#include <QWidget>

class QTimer;

class BusyOverlay : public QWidget
{
    Q_OBJECT
public:
    // The holder's hold on the layer over host, showing it with the first holder.
    static void hold(QWidget *host, QObject *holder);
    // The holder lets go; the last one hides the layer.
    static void release(QWidget *host, QObject *holder);
    // Context's hold on (or off) the layer over its window.
    static void setBusy(const QWidget *context, bool busy);
    // Whether a layer covers context's window or any part of it.
    static bool isBusy(const QWidget *context);
    // How many holders keep the layer over host.
    static int holds(const QWidget *host);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    explicit BusyOverlay(QWidget *host);
    void capture();
    void letGo(QObject *holder);

    QPixmap m_blurred;
    QTimer *m_spin;
    int m_angle = 0;
    QSet<QObject *> m_holders;
};
