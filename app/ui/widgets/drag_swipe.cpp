/*
 * Watches every mouse event in the application and follows a left press inside the area through a
 * small state machine. A plain press goes to Pressed. A press on a control that drags by itself,
 * or a drag that turns mostly vertical, goes to Ignored. A mostly sideways move past the
 * start-drag distance goes to Dragging, which cancels the pressed widget's own press with a fake
 * release and then swallows the rest of the drag. The real release returns to Idle and emits
 * swiped when the sideways travel reaches the turn distance.
 */
#include "ui/widgets/drag_swipe.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <cmath>

DragSwipe::DragSwipe(QWidget *area) : QObject(area), m_area(area)
{
    // Presses land on the innermost widget under the pointer, so only an
    // application-wide filter sees every drag that crosses the area.
    qApp->installEventFilter(this);
}

DragSwipe::~DragSwipe()
{
    // At shutdown the application object may already be destroyed, and then there is no filter
    // left to remove.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool DragSwipe::inArea(QObject *object) const
{
    auto *widget = qobject_cast<QWidget *>(object);
    return widget && m_area && (widget == m_area || m_area->isAncestorOf(widget));
}

bool DragSwipe::dragsByItself(QWidget *widget)
{
    // The walk stops at the window, so a press on an inner child of a slider or spin box still
    // counts as a press on that control.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<QAbstractSlider *>(w) || qobject_cast<QLineEdit *>(w)
            || qobject_cast<QAbstractSpinBox *>(w) || w->property("dragsByItself").toBool())
            return true;
        // A text box takes drags on its viewport to select text.
        if (auto *text = qobject_cast<QTextEdit *>(w); text && text->viewport() == widget)
            return !text->isReadOnly() || (text->textInteractionFlags() & Qt::TextSelectableByMouse);
        if (auto *plain = qobject_cast<QPlainTextEdit *>(w); plain && plain->viewport() == widget)
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

void DragSwipe::cancelPress()
{
    // A release far outside the pressed widget ends its press without a click.
    if (!m_pressed)
        return;
    const QPointF far(-1e6, -1e6);
    QMouseEvent release(QEvent::MouseButtonRelease, far, m_pressed->mapToGlobal(far), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    m_state = State::Dragging;
    // While this is set, the filter lets the fake release through untouched, so it reaches the
    // widget and is not taken as the end of the swipe, which would reset the state.
    m_cancelling = true;
    QCoreApplication::sendEvent(m_pressed, &release);
    m_cancelling = false;
}

bool DragSwipe::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (m_cancelling
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove
            && type != QEvent::MouseButtonRelease))
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    // A press travels up the parents until one takes it: only the first one counts.
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton || !inArea(watched) || !m_area->isVisible())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // The same global point on an ancestor of the pressed widget tells a press passed up to a
        // parent apart from a new press.
        if (m_state != State::Idle && m_pressed && widget->isAncestorOf(m_pressed)
            && mouse->globalPosition().toPoint() == m_start)
            return false;
        m_pressed = widget;
        m_start = mouse->globalPosition().toPoint();
        m_state = dragsByItself(widget) ? State::Ignored : State::Pressed;
        return false;
    }
    // Only events sent to the widget that took the press are followed, so a move passed up to its
    // parents is not counted twice.
    if (m_state == State::Idle || watched != m_pressed)
        return false;
    if (type == QEvent::MouseMove) {
        if (!(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPoint moved = mouse->globalPosition().toPoint() - m_start;
        if (m_state == State::Pressed && moved.manhattanLength() >= QApplication::startDragDistance()) {
            // For example, a move of (30, 10) is sideways because 30 > 20, while (20, 15) is not
            // because 20 ≤ 30, so that drag is Ignored.
            if (std::abs(moved.x()) > 2 * std::abs(moved.y()))
                cancelPress();
            else
                m_state = State::Ignored;
        }
        return m_state == State::Dragging;
    }
    // The release.
    if (mouse->button() != Qt::LeftButton)
        return m_state == State::Dragging;
    const State state = m_state;
    // The state is reset first, so the release of an ignored press, or of one that never moved,
    // passes on untouched and still clicks.
    m_state = State::Idle;
    m_pressed.clear();
    if (state != State::Dragging)
        return false;
    const int dx = mouse->globalPosition().toPoint().x() - m_start.x();
    // With a start x of 500 and a release x of 400, dx is −100, and 100 ≥ 80 emits +1 (next page);
    // a dx of 60 is swallowed but turns no page.
    if (std::abs(dx) >= m_turnDistance)
        Q_EMIT swiped(dx < 0 ? 1 : -1);
    return true;
}
