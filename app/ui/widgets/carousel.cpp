/*
 * Shows an endless, wrapping row of slides around one real-valued position counted in slides,
 * whose fractional part is how far the row has scrolled toward the next slide. Autoplay, next,
 * previous and settling after a drag change it through the animation of the "position" property, a
 * drag sets it directly, and paintEvent and slideAt map it to pixels with the same stride of slide
 * width plus gap. A press stops autoplay and any transition, a long press reports the slide under
 * the pointer, and releasePress restarts autoplay.
 */
#include "ui/widgets/carousel.h"

#include "ui/widgets/long_press.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>

#include <cmath>

Carousel::Carousel(QWidget *parent)
    : QWidget(parent)
    , m_curve(fastOutSlowInCurve())
    , m_autoPlay(new QTimer(this))
    , m_longPress(new QTimer(this))
    , m_animation(new QPropertyAnimation(this, "position", this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setCursor(Qt::OpenHandCursor);
    // A sideways drag here moves the slides, never whatever holds the carousel.
    setProperty("dragsByItself", true);
    m_autoPlay->setInterval(kAutoPlayMs);
    connect(m_autoPlay, &QTimer::timeout, this, &Carousel::next);
    m_longPress->setSingleShot(true);
    // Fires only if the press was neither turned into a drag nor released first, both of which
    // clear m_pressedSlide and stop this timer.
    connect(m_longPress, &QTimer::timeout, this, [this] {
        if (m_pressedSlide >= 0)
            Q_EMIT slideLongPressed(m_pressedSlide);
        m_pressedSlide = -1;
    });
    m_animation->setDuration(kTransitionMs);
    connect(m_animation, &QPropertyAnimation::finished, this, [this] {
        // Keep the position small so that endless wrapping never loses precision.
        const int count = slideCount();
        if (count > 0)
            m_position = std::fmod(std::fmod(m_position, count) + count, count);
        update();
    });
}

void Carousel::setSlideCount(int count)
{
    m_animation->stop();
    // Every slide starts without an image, so paintEvent draws its plain fill until setSlideImage
    // supplies one.
    m_images = QList<QImage>(qMax(0, count));
    ++m_generation;
    m_position = 0;
    m_dragging = false;
    if (count > 0 && !m_autoPlay->isActive() && !m_pressed)
        m_autoPlay->start();
    if (count == 0)
        m_autoPlay->stop();
    updateGeometry();
    update();
    Q_EMIT currentIndexChanged(0);
}

void Carousel::setSlideImage(int index, const QImage &image)
{
    if (index < 0 || index >= slideCount())
        return;
    m_images[index] = image;
    update();
}

bool Carousel::hasSlideImage(int index) const
{
    return index >= 0 && index < slideCount() && !m_images[index].isNull();
}

int Carousel::currentIndex() const
{
    // Rounded, so a slide counts as current once the row has scrolled more than half way to it:
    // 2.6 with 5 slides gives 3.
    return wrapped(int(std::lround(m_position)));
}

void Carousel::setViewportFraction(double fraction)
{
    fraction = qBound(0.1, fraction, 1.0);
    if (qFuzzyCompare(fraction, m_fraction))
        return;
    m_fraction = fraction;
    updateGeometry();
    update();
}

int Carousel::autoPlayInterval() const
{
    return m_autoPlay->interval();
}

void Carousel::setAutoPlayInterval(int ms)
{
    m_autoPlay->setInterval(ms);
}

bool Carousel::autoPlayActive() const
{
    return m_autoPlay->isActive();
}

void Carousel::next()
{
    animateBy(1);
}

void Carousel::previous()
{
    animateBy(-1);
}

void Carousel::animateBy(int step)
{
    if (slideCount() == 0)
        return;
    // A transition still running is completed at once, so steps never get lost.
    double from = m_position;
    if (m_animation->state() == QAbstractAnimation::Running) {
        // Starting from the end value, two quick calls of next from 0 land on 2 rather than one
        // step past wherever the first was stopped.
        from = m_animation->endValue().toDouble();
        m_animation->stop();
    }
    const int before = currentIndex();
    m_position = from;
    ++m_advances;
    animateTo(std::round(from) + step, kTransitionMs);
    const int after = wrapped(int(std::lround(from)) + step);
    // With a single slide the index never changes, yet each step is still reported.
    if (after != before || slideCount() == 1)
        Q_EMIT currentIndexChanged(after);
}

void Carousel::animateTo(double target, int duration)
{
    m_animation->stop();
    m_animation->setDuration(duration);
    m_animation->setEasingCurve(m_curve);
    m_animation->setStartValue(m_position);
    m_animation->setEndValue(target);
    m_animation->start();
}

double Carousel::stride() const
{
    const double slideWidth = width() * m_fraction;
    // Pixels per unit of position: with width 400 and fraction 0.8, 320 + 8 = 328.
    return slideWidth + (m_fraction < 1.0 ? 8.0 : 0.0);
}

void Carousel::setPosition(double position)
{
    m_position = position;
    update();
}

int Carousel::wrapped(int index) const
{
    const int count = slideCount();
    if (count == 0)
        return 0;
    // Also right for negative indices: -1 with 3 slides gives ((-1 % 3) + 3) % 3 = 2.
    return ((index % count) + count) % count;
}

QSizeF Carousel::slideSize() const
{
    const double gap = m_fraction < 1.0 ? 8.0 : 0.0;
    return {qMax(0.0, width() * m_fraction - gap), double(height())};
}

int Carousel::heightForWidth(int width) const
{
    // A 16:9 slide of the visible slide width: 480 at full width gives 270.
    return int(std::lround(width * m_fraction * 9.0 / 16.0));
}

QSize Carousel::sizeHint() const
{
    return {480, heightForWidth(480)};
}

QEasingCurve Carousel::emphasizedCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.2, 0.0), QPointF(0.0, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QEasingCurve Carousel::fastOutSlowInCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
    return curve;
}

void Carousel::paintEvent(QPaintEvent *)
{
    const int count = slideCount();
    if (count == 0)
        return;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const double slideWidth = width() * m_fraction;
    const double gap = m_fraction < 1.0 ? 8.0 : 0.0;
    const double left = (width() - slideWidth) / 2.0;
    const double base = std::floor(m_position);
    const double offset = m_position - base;
    // Enough neighbours on each side to cover the viewport.
    const int reach = int(std::ceil(left / (slideWidth + gap))) + 1;
    for (int k = -reach; k <= reach + 1; ++k) {
        const double x = left + (k - offset) * (slideWidth + gap);
        if (x + slideWidth < 0 || x > width())
            continue;
        const QRectF rect(x + gap / 2.0, 0, slideWidth - gap, height());
        QPainterPath path;
        path.addRoundedRect(rect, 8, 8);
        painter.save();
        painter.setClipPath(path);
        // A dark fill stands in while a slide has no image yet.
        painter.fillRect(rect, QColor(0x1F, 0x29, 0x37));
        const QImage &image = m_images[wrapped(int(base) + k)];
        if (!image.isNull()) {
            // Scaled to cover the slide, centred.
            const QSizeF scaled = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(rect.center().x() - scaled.width() / 2.0,
                                rect.center().y() - scaled.height() / 2.0, scaled.width(), scaled.height());
            painter.drawImage(target, image);
        }
        painter.restore();
    }
}

int Carousel::slideAt(const QPoint &point) const
{
    if (slideCount() == 0)
        return -1;
    const double slideWidth = width() * m_fraction;
    const double left = (width() - slideWidth) / 2.0;
    const double gap = m_fraction < 1.0 ? 8.0 : 0.0;
    // Inverts paintEvent's placement: with width 400, fraction 0.8 and position 0, x = 200 gives
    // floor(160 / 328) = 0, the centred slide; a point in a gap counts for the slide beside it.
    const int k =
        int(std::floor((point.x() - left) / (slideWidth + gap) + (m_position - std::floor(m_position))));
    return wrapped(int(std::floor(m_position)) + k);
}

void Carousel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || slideCount() == 0)
        return QWidget::mousePressEvent(event);
    m_autoPlay->stop();
    // A slide caught mid-transition stays where the pointer caught it.
    m_animation->stop();
    m_pressed = true;
    m_dragging = false;
    m_pressX = event->position().x();
    m_pressPosition = m_position;
    m_pressedSlide = slideAt(event->position().toPoint());
    m_longPress->start(LongPress::duration());
}

void Carousel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    const double dx = event->position().x() - m_pressX;
    // Nothing moves until the pointer has gone the platform's drag distance, so a small jitter
    // stays a press.
    if (!m_dragging && std::abs(dx) >= QApplication::startDragDistance()) {
        // Moving the slides is not holding one.
        m_dragging = true;
        m_longPress->stop();
        m_pressedSlide = -1;
        setCursor(Qt::ClosedHandCursor);
    }
    if (m_dragging && stride() > 0)
        setPosition(m_pressPosition - dx / stride());
}

void Carousel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        if (m_dragging)
            settleDrag();
        releasePress();
    }
    QWidget::mouseReleaseEvent(event);
}

void Carousel::settleDrag()
{
    // The nearest slide, but a drag of a fifth of a slide is enough to reach the next one.
    const double moved = m_position - m_pressPosition;
    double target = std::round(m_position);
    // Pressed at 2.0 and released at 2.25, rounding gives the same slide, but 0.25 is past a
    // fifth, so the target becomes 3; released at 2.6 it is already 3.
    if (std::abs(moved) >= 0.2 && target == std::round(m_pressPosition))
        target += moved > 0 ? 1 : -1;
    const int before = wrapped(int(std::lround(m_pressPosition)));
    animateTo(target, kSettleMs);
    const int after = wrapped(int(target));
    // Reported as the settle starts, not when it ends.
    if (after != before)
        Q_EMIT currentIndexChanged(after);
}

void Carousel::leaveEvent(QEvent *event)
{
    // A press that leaves without dragging is dropped; a drag keeps following the pointer outside.
    if (m_pressed && !m_dragging)
        releasePress();
    QWidget::leaveEvent(event);
}

void Carousel::releasePress()
{
    // After settleDrag the animation is running, so the rounding below is skipped and only a press
    // that stopped a transition is settled here.
    m_longPress->stop();
    m_pressedSlide = -1;
    m_pressed = false;
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    // A transition caught by a press that did not drag finishes on its nearest slide.
    if (m_animation->state() != QAbstractAnimation::Running && m_position != std::round(m_position))
        animateTo(std::round(m_position), kSettleMs);
    // Autoplay resumes after every press, whether it tapped, held or dragged.
    if (slideCount() > 0)
        m_autoPlay->start();
}
