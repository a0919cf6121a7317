#pragma once

// A grey veil with a turning circular indicator that covers a screen while
// it waits, takes every click and key and cannot be dismissed.

#include <QWidget>

class QTimer;

class BusyVeil : public QWidget
{
    Q_OBJECT
public:
    // Covers `screen` (and follows its size); hidden until setBusy(true).
    explicit BusyVeil(QWidget *screen);

    void setBusy(bool busy);
    bool isBusy() const { return isVisible(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool) override { return true; }

private:
    QTimer *m_spin;
    int m_angle = 0;
};
