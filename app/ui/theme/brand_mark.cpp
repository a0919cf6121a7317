#include "ui/theme/brand_mark.h"

#include "ui/theme/app_theme.h"

#include <QPainter>
#include <QPixmap>

namespace BrandMark {

void paint(QPainter &painter, const QRectF &area)
{
    const qreal side = qMin(area.width(), area.height());
    const QRectF mark(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::brand());
    painter.drawRoundedRect(mark, side * 0.22, side * 0.22);
    painter.setPen(QPen(Qt::white, side * 0.11, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(mark.adjusted(side * 0.24, side * 0.22, -side * 0.24, -side * 0.26), 0, 360 * 16);
    painter.setPen(QPen(AppTheme::accent().lighter(150), side * 0.11, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(mark.left() + side * 0.58, mark.top() + side * 0.62),
                     QPointF(mark.left() + side * 0.78, mark.top() + side * 0.82));
    painter.restore();
}

QIcon icon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(painter, QRectF(0, 0, size, size));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace BrandMark
