/*
 * Paints a faint ring with a 100-degree accent arc over it and turns the arc by stepping an angle
 * on a timer that runs only while the widget is shown.
 */
#include "ui/widgets/paged_list_spinner.h"

#include "ui/theme/app_theme.h"

#include <QPainter>
#include <QTimer>

PagedListSpinner::PagedListSpinner(QWidget *parent) : QWidget(parent), m_turn(new QTimer(this))
{
    setObjectName(QStringLiteral("pagedListSpinner"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn->setInterval(16);
    connect(m_turn, &QTimer::timeout, this, [this] {
        // 8 degrees every 16 ms, so a full turn takes 45 ticks, about 0.72 seconds.
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void PagedListSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = qMin(width(), height()) - 8;
    const QRect box(QPoint((width() - side) / 2, (height() - side) / 2), QSize(side, side));
    painter.setPen(QPen(QColor(0, 0, 0, 18), 4));
    painter.drawEllipse(box);
    painter.setPen(QPen(AppTheme::accent(), 4, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree; the negative start moves the arc clockwise.
    painter.drawArc(box, -m_angle * 16, 100 * 16);
}

void PagedListSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_turn->start();
}

void PagedListSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_turn->stop();
}
