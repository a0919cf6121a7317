#include "ui/widgets/busy_overlay.h"

#include "ui/navigation/router_view.h"

#include <QEvent>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// How much smaller than the host its blurred copy is taken.
constexpr int kShrink = 3;

// The blur's working images are freed, but the allocator keeps their pages
// for itself unless asked to hand them back.
void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

BusyOverlay *findOverlay(const QWidget *host)
{
    return host ? host->findChild<BusyOverlay *>(u"busyOverlay"_s, Qt::FindDirectChildrenOnly) : nullptr;
}

QPixmap blur(const QPixmap &source, qreal radius)
{
    if (source.isNull())
        return source;
    QGraphicsScene scene;
    auto *item = new QGraphicsPixmapItem(source);
    auto *effect = new QGraphicsBlurEffect;
    effect->setBlurRadius(radius);
    effect->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
    item->setGraphicsEffect(effect);
    scene.addItem(item);
    QImage result(source.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    scene.render(&painter, QRectF(), QRectF(QPointF(0, 0), QSizeF(source.size())));
    painter.end();
    QPixmap out = QPixmap::fromImage(result);
    out.setDevicePixelRatio(source.devicePixelRatio());
    return out;
}
} // namespace

BusyOverlay::BusyOverlay(QWidget *host) : QWidget(host), m_spin(new QTimer(this))
{
    setObjectName(u"busyOverlay"_s);
    setFocusPolicy(Qt::StrongFocus);
    host->installEventFilter(this);
    m_spin->setInterval(16);
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 6) % 360;
        update();
    });
}

void BusyOverlay::hold(QWidget *host, QObject *holder)
{
    if (!host || !holder)
        return;
    BusyOverlay *overlay = findOverlay(host);
    if (!overlay) {
        overlay = new BusyOverlay(host);
        overlay->setGeometry(host->rect());
        overlay->capture();
        overlay->show();
        overlay->raise();
        overlay->setFocus(Qt::PopupFocusReason);
        overlay->m_spin->start();
    }
    if (overlay->m_holders.contains(holder))
        return;
    overlay->m_holders.insert(holder);
    // A holder that goes away busy lets go with it.
    connect(holder, &QObject::destroyed, overlay, [overlay, holder] { overlay->letGo(holder); });
}

void BusyOverlay::release(QWidget *host, QObject *holder)
{
    if (BusyOverlay *overlay = findOverlay(host))
        overlay->letGo(holder);
}

void BusyOverlay::letGo(QObject *holder)
{
    if (!m_holders.remove(holder))
        return;
    disconnect(holder, &QObject::destroyed, this, nullptr);
    if (!m_holders.isEmpty())
        return;
    m_spin->stop();
    hide();
    // Renamed at once, so a hold placed before it is gone makes a fresh layer.
    setObjectName(QString());
    deleteLater();
    // Once it is gone, so is its copy of the window.
    connect(this, &QObject::destroyed, [] { returnFreedMemory(); });
}

void BusyOverlay::setBusy(const QWidget *context, bool busy)
{
    QWidget *window = RouterView::windowFor(context);
    QObject *holder = context ? const_cast<QWidget *>(context) : window;
    if (busy)
        hold(window, holder);
    else
        release(window, holder);
}

bool BusyOverlay::isBusy(const QWidget *context)
{
    const QWidget *window = RouterView::windowFor(context);
    if (!window)
        return false;
    if (findOverlay(window))
        return true;
    const QList<BusyOverlay *> layers = window->findChildren<BusyOverlay *>(u"busyOverlay"_s);
    return std::any_of(layers.begin(), layers.end(),
                       [](const BusyOverlay *layer) { return !layer->isHidden(); });
}

int BusyOverlay::holds(const QWidget *host)
{
    const BusyOverlay *overlay = findOverlay(host);
    return overlay ? int(overlay->m_holders.size()) : 0;
}

void BusyOverlay::capture()
{
    // What the host shows, drawn straight at a third of its size: blurred,
    // it looks the same as a full copy, blurs in a fraction of the time, and
    // no full-window image is ever made (the allocator would keep its
    // megabytes after it is freed).
    QWidget *host = parentWidget();
    const QSize small = (QSizeF(host->size()) * host->devicePixelRatioF() / kShrink).toSize();
    if (small.isEmpty())
        return;
    QImage shot(small, QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    QPainter painter(&shot);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(qreal(small.width()) / host->width(), qreal(small.height()) / host->height());
    host->render(&painter);
    painter.end();
    m_blurred = blur(QPixmap::fromImage(std::move(shot)), 6);
    returnFreedMemory();
}

void BusyOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_blurred.isNull())
        painter.drawPixmap(rect(), m_blurred);
    painter.fillRect(rect(), QColor(0, 0, 0, 60));
    const QPoint c = rect().center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRect(c - QPoint(36, 36), QSize(72, 72)), 14, 14);
    QPen pen(QColor(0x04, 0x99, 0xD4), 4, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRect(c - QPoint(18, 18), QSize(36, 36)), -m_angle * 16, 270 * 16);
}

bool BusyOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void BusyOverlay::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}

void BusyOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}
