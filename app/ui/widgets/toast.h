#pragma once

// Short notices centred over the window. A new notice replaces the one on
// screen; each fades out by itself and never takes the keyboard or the mouse.

#include <QLabel>

class QGraphicsOpacityEffect;
class QTimer;

class Toast : public QLabel
{
    Q_OBJECT
public:
    static constexpr int kShortMs = 2000;

    // Shows message over context's window (the root window when context is null).
    static Toast *show(const QWidget *context, const QString &message, int durationMs = kShortMs);
    // The notice on screen over context's window, null when none.
    static Toast *current(const QWidget *context);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Toast(const QString &message, QWidget *window);
    void place();
    void fadeOut();

    QGraphicsOpacityEffect *m_opacity;
    QTimer *m_timer;
};
