#include "ui/widgets/image_loader_tile.h"

#include "ui/widgets/image_loader.h"

#include <QPainter>
#include <QPainterPath>

ImageTile::ImageTile(QWidget *parent) : QWidget(parent) {}

void ImageTile::setUrl(const QUrl &url)
{
    if (url == m_url && (!m_image.isNull()))
        return;
    m_url = url;
    m_image = QImage();
    update();
    ImageLoader::shared().load(url, this, [this, url](const QImage &image) {
        if (url != m_url)
            return;
        m_image = image;
        update();
        Q_EMIT loaded(!image.isNull());
    });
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
    if (m_image.isNull())
        return;
    const QSizeF target = size();
    const QSizeF source = m_image.size();
    const qreal scale = qMax(target.width() / source.width(), target.height() / source.height());
    const QSizeF cropped = target / scale;
    const QRectF from((source.width() - cropped.width()) / 2, (source.height() - cropped.height()) / 2,
                      cropped.width(), cropped.height());
    painter.drawImage(QRectF(rect()), m_image, from);
}
