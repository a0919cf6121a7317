/*
 * Paints a fixed-size ring that shows download progress, with the percentage in its centre.
 * setValue() stores a clamped fraction and asks for a repaint only when the value actually
 * changes.
 */
#include "ui/study/circular_progress.h"

#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

CircularProgress::CircularProgress(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"downloadProgress"_s);
    setFixedSize(kDiameter, kDiameter);
    setAccessibleName(u"Download progress"_s);
}

void CircularProgress::setValue(double fraction)
{
    // NaN and infinities become 0; otherwise, for example, 1.7 becomes 1 and -0.2 becomes 0.
    const double value = std::isfinite(fraction) ? qBound(0.0, fraction, 1.0) : 0.0;
    if (value == m_value)
        return;
    m_value = value;
    update();
}

void CircularProgress::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr int kStroke = 8;
    // The ring is inset by half the stroke, so the 8 px pen stays inside the widget.
    const QRectF ring = QRectF(rect()).adjusted(kStroke / 2.0, kStroke / 2.0, -kStroke / 2.0, -kStroke / 2.0);
    painter.setPen(QPen(QColor(0xE5, 0xE7, 0xEB), kStroke));
    painter.drawEllipse(ring);
    QPen arc(QColor(0x04, 0x99, 0xD4), kStroke);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Qt angles are in sixteenths of a degree, and a negative span runs clockwise from 90° (the
    // top). For example, 0.25 gives -1440, a quarter turn.
    painter.drawArc(ring, 90 * 16, -int(std::lround(m_value * 360 * 16)));
    QFont font = painter.font();
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x11, 0x18, 0x27));
    // The percentage is truncated, so 0.999 shows 99%.
    painter.drawText(rect(), Qt::AlignCenter, QString::number(int(m_value * 100)) + u'%');
}
