/*
 * Paints a dark rounded box with a lock inside a translucent disc, standing in for a class the
 * user cannot watch. It only sets its size, accessible name and tooltip, and paints.
 */
#include "ui/study/locked_class_box.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

LockedClassBox::LockedClassBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"lockedClass"_s);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(u"Locked recorded class"_s);
    setToolTip(u"Subscribe to the semester to watch this class"_s);
}

void LockedClassBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    painter.fillPath(shape, QColor(0x11, 0x18, 0x27));
    // The 68 px disc is centred on the widget, and the icon fills its middle 36 px, 16 px in from
    // each side.
    const QRect disc(rect().center() - QPoint(34, 34), QSize(68, 68));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 28));
    painter.drawEllipse(disc);
    QIcon(u":/quenlo/study/lock.svg"_s).paint(&painter, disc.adjusted(16, 16, -16, -16));
}
