/*
 * Paints a picture held by a DrawnPicture over a rounded, background-filled tile, cropped to cover
 * the tile. When the picture arrives, the tile repaints and emits loaded, telling whether the
 * image is non-null.
 */
#include "ui/widgets/image_loader_tile.h"

#include "ui/widgets/drawn_picture.h"

#include <QPainter>
#include <QPainterPath>

ImageTile::ImageTile(QWidget *parent) : QWidget(parent), m_picture(new DrawnPicture(this))
{
    connect(m_picture, &DrawnPicture::arrived, this, [this](const QImage &image) {
        update();
        Q_EMIT loaded(!image.isNull());
    });
}

QUrl ImageTile::url() const
{
    return m_picture->url();
}

bool ImageTile::hasImage() const
{
    return !m_picture->image().isNull();
}

void ImageTile::setUrl(const QUrl &url)
{
    // An unchanged address that already has a picture is left alone; one with no picture yet is
    // handed on again.
    if (url == m_picture->url() && hasImage())
        return;
    m_picture->setUrl(url);
    update();
}

void ImageTile::setRadius(int radius)
{
    m_radius = radius;
    update();
}

void ImageTile::setBackground(const QColor &color)
{
    m_background = color;
    update();
}

void ImageTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.setClipPath(clip);
    painter.fillRect(rect(), m_background);
    const QImage &image = m_picture->image();
    if (image.isNull())
        return;
    const QSizeF target = size();
    const QSizeF source = image.size();
    // The larger of the two scales makes the picture cover the tile, and its centre is then
    // cropped: a 400x400 image in a 200x100 tile gives scale 0.5 and source rect (0, 100, 400,
    // 200).
    const qreal scale = qMax(target.width() / source.width(), target.height() / source.height());
    const QSizeF cropped = target / scale;
    const QRectF from((source.width() - cropped.width()) / 2, (source.height() - cropped.height()) / 2,
                      cropped.width(), cropped.height());
    painter.drawImage(QRectF(rect()), image, from);
}
