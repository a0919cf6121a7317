#pragma once

// Turns a sideways mouse drag across an area (a pager) and anything inside it
// into a swipe, as a finger would turn the page on a touch screen. A press
// that barely moves stays a click for the widget under it; a mostly vertical
// drag is left alone; a drag that starts on a control that drags by itself
// (scroll bar, slider, text field, or any widget whose "dragsByItself"
// property is true, such as the banner carousel) is never a swipe. Once a drag is taken as
// a swipe, the press of the widget under it is cancelled, so nothing it would
// do on release or on a long press happens.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class DragSwipe : public QObject
{
    Q_OBJECT
public:
    // How far the pointer must travel sideways before the release turns the page.
    static constexpr int kTurnDistance = 80;

    // Watches area and its descendants for as long as area lives.
    explicit DragSwipe(QWidget *area);
    ~DragSwipe() override;

    int turnDistance() const { return m_turnDistance; }
    void setTurnDistance(int pixels) { m_turnDistance = pixels; }
    // Whether a sideways drag is under way.
    bool dragging() const { return m_state == State::Dragging; }

Q_SIGNALS:
    // +1: dragged towards the left, the next page; -1: towards the right, the previous one.
    void swiped(int direction);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class State { Idle, Pressed, Dragging, Ignored };

    bool inArea(QObject *object) const;
    static bool dragsByItself(QWidget *widget);
    void cancelPress();

    QPointer<QWidget> m_area;
    QPointer<QWidget> m_pressed;
    QPoint m_start;
    State m_state = State::Idle;
    bool m_cancelling = false;
    int m_turnDistance = kTurnDistance;
};
