#include "widgets/busy_veil.h"

#include "theme/app_theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

BusyVeil::BusyVeil(QWidget *screen)
    : QWidget(screen)
    , m_spin(new QTimer(this))
{
    setObjectName(QStringLiteral("busyVeil"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    m_spin->setInterval(16);
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 6) % 360;
        update();
    });
    screen->installEventFilter(this);
    hide();
}

void BusyVeil::setBusy(bool busy)
{
    if (busy == isVisible())
        return;
    if (busy) {
        setGeometry(parentWidget()->rect());
        raise();
        show();
        setFocus(Qt::OtherFocusReason);
        m_spin->start();
    } else {
        m_spin->stop();
        hide();
    }
}

bool BusyVeil::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void BusyVeil::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(60, 60, 60, 110));
    const QPointF centre = QRectF(rect()).center();
    painter.setBrush(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(centre, 34, 34);
    QPen arc(AppTheme::brand(), 4, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(arc);
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(QRectF(centre.x() - 20, centre.y() - 20, 40, 40), -m_angle * 16, 270 * 16);
}

void BusyVeil::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void BusyVeil::keyPressEvent(QKeyEvent *event)
{
    event->accept();
}
