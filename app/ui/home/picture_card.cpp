/*
 * A pressable card drawn over a remote picture. The picture fills the card, scaled to cover and
 * centred; a dark gradient runs down over it, and a title and caption sit at the bottom left.
 * DrawnPicture fetches the picture, and when it arrives the cached scaled pixmap is dropped and
 * the card repaints. Subclasses add to the text column or the row through the protected accessors.
 */
#include "ui/home/picture_card.h"

#include "ui/theme/my_text.h"
#include "ui/widgets/drawn_picture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

PictureCard::PictureCard(const QString &title, const QString &caption, const QString &pictureUrl,
                         int titleLines, QWidget *parent)
    : PressableCard(parent)
    , m_title(MyText::title(title, {.size = 18, .color = Qt::white, .maxLine = titleLines}))
    , m_text(new QVBoxLayout)
    , m_row(new QHBoxLayout(this))
    , m_picture(new DrawnPicture(this))
{
    setAccessibleName(title);
    QLabel *description =
        MyText::captions(caption, {.size = 12, .color = QColor(0xE5, 0xE7, 0xEB), .maxLine = 2});
    // Both labels ignore the mouse, so presses reach PressableCard's tap and long-press handling.
    for (QLabel *label : {m_title, description})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text->setSpacing(2);
    // The stretch above the title keeps the texts at the bottom.
    m_text->addStretch(1);
    m_text->addWidget(m_title);
    m_text->addWidget(description);
    m_row->setContentsMargins(14, 12, 12, 12);
    m_row->addLayout(m_text, 1);
    // A picture that cannot be had leaves the dark background.
    connect(m_picture, &DrawnPicture::arrived, this, [this] {
        // Clearing m_scaled forces paintEvent to scale the new image on the next paint.
        m_scaled = QPixmap();
        update();
    });
    m_picture->setUrl(QUrl(pictureUrl));
}

bool PictureCard::hasImage() const
{
    return !m_picture->image().isNull();
}

QString PictureCard::titleText() const
{
    return m_title->text();
}

void PictureCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.setClipPath(clip);
    // The dark fill is painted first, so a card with no image shows it.
    painter.fillRect(rect(), darkBackground());
    if (const QImage &image = m_picture->image(); !image.isNull()) {
        // Scaled once per size, not on every frame of a scroll.
        const qreal ratio = devicePixelRatioF();
        // Rescaled only after a new picture or a change of widget size.
        if (m_scaled.isNull() || m_scaledFor != size()) {
            m_scaledFor = size();
            // KeepAspectRatioByExpanding gives the smallest size with the image's ratio that
            // covers the card in device pixels. An 800x400 image on a 300x200 card at ratio 1
            // becomes 400x200, overhanging 50 px on each side.
            const QSize cover = image.size().scaled(size() * ratio, Qt::KeepAspectRatioByExpanding);
            m_scaled =
                QPixmap::fromImage(image.scaled(cover, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            m_scaled.setDevicePixelRatio(ratio);
        }
        // Divided by the ratio to get logical size; the offset centres it and is negative where it
        // overhangs, and the rounded clip trims the rest.
        const QSizeF shown = QSizeF(m_scaled.size()) / ratio;
        painter.drawPixmap(QPointF((width() - shown.width()) / 2.0, (height() - shown.height()) / 2.0),
                           m_scaled);
    }
    // Darker towards the bottom so the white texts stay readable on any picture.
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0.0, QColor(0, 0, 0, 0));
    shade.setColorAt(0.35, QColor(0, 0, 0, 50));
    shade.setColorAt(0.7, QColor(0, 0, 0, 170));
    shade.setColorAt(1.0, QColor(0, 0, 0, 225));
    // Painted over the picture, the shade runs from clear at the top to alpha 225 at the bottom.
    painter.fillRect(rect(), shade);
    paintFocusRing(painter);
}
