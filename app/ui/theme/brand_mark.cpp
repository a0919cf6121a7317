#include "ui/theme/brand_mark.h"

#include "ui/theme/app_theme.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace {

// Draws the mark when a size is asked for, at that size: nothing is rendered
// while the window icon is only being set, and no picture is held between asks.
class BrandMarkEngine final : public QIconEngine
{
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        BrandMark::paint(*painter, rect);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap(size * scale);
        if (pixmap.isNull())
            return pixmap;
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        // The sizes desktops ask window icons for; a desktop that lists them
        // takes the one it needs, as it would from a set of pictures.
        QList<QSize> sizes;
        for (const int side : {16, 24, 32, 48, 64, 128, 256})
            sizes.append(QSize(side, side));
        return sizes;
    }

    QIconEngine *clone() const override { return new BrandMarkEngine; }
    QString key() const override { return QStringLiteral("BrandMarkEngine"); }
};

} // namespace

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
    return QIcon(new BrandMarkEngine);
}

} // namespace BrandMark
