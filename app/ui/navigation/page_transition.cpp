/*
 * An overlay child of the stack that animates between two snapshots. A QVariantAnimation moves
 * m_progress from 0 to 1 over kDurationMs, each step schedules a repaint, and the overlay deletes
 * itself when the animation finishes. play() discards any earlier overlay, then shows, raises and
 * starts the new one. It ignores the mouse and takes no focus, so input reaches the real page
 * underneath while the overlay paints.
 */
#include "ui/navigation/page_transition.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

using namespace Qt::StringLiterals;

PageTransition::PageTransition(QWidget *stack, const QPixmap &from, const QPixmap &to, Direction direction)
    : QWidget(stack)
    , m_from(from)
    , m_to(to)
    , m_direction(direction)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(u"pageTransition"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(stack->rect());
    m_animation->setDuration(kDurationMs);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    // The standard curves: decelerating in, accelerating out.
    m_animation->setEasingCurve(direction == Direction::Open ? QEasingCurve::OutCubic
                                                             : QEasingCurve::InCubic);
    // Each animation step stores the new progress and asks for a repaint.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toDouble();
        update();
    });
    // The overlay removes itself when done, so no caller has to clean it up.
    connect(m_animation, &QVariantAnimation::finished, this, &QObject::deleteLater);
}

PageTransition *PageTransition::play(QWidget *stack, const QPixmap &from, const QPixmap &to,
                                     Direction direction)
{
    // A transition still running gives way to the new one.
    for (PageTransition *old : stack->findChildren<PageTransition *>(Qt::FindDirectChildrenOnly))
        old->deleteLater();
    auto *transition = new PageTransition(stack, from, to, direction);
    transition->show();
    transition->raise();
    transition->m_animation->start();
    return transition;
}

bool PageTransition::running(const QWidget *stack)
{
    const QList<PageTransition *> all = stack->findChildren<PageTransition *>(Qt::FindDirectChildrenOnly);
    return std::any_of(all.begin(), all.end(), [](const PageTransition *t) {
        return t->m_animation->state() == QAbstractAnimation::Running;
    });
}

// Paints nothing when the target is not the window's backing store, so grab() of the window sees
// the real pages beneath.
void PageTransition::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A picture taken of the window (anything but the window's own backing
    // store) shows where the transition is going, not a moment of it.
    QBackingStore *store = window()->backingStore();
    const QPaintDevice *target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    if (!store || target != store->paintDevice())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // At progress 0.5 an opening page is drawn at opacity 0.5, 14 pixels below its place ((1 -
    // 0.5) * 28). A closing page is drawn at opacity 0.5, 14 pixels down, over the uncovered page.
    if (m_direction == Direction::Open) {
        painter.drawPixmap(0, 0, m_from);
        painter.setOpacity(m_progress);
        painter.drawPixmap(QPointF(0, (1.0 - m_progress) * kTravel), m_to);
    } else {
        painter.drawPixmap(0, 0, m_to);
        painter.setOpacity(1.0 - m_progress);
        painter.drawPixmap(QPointF(0, m_progress * kTravel), m_from);
    }
}
