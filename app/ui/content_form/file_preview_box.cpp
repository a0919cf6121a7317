/*
 * Shows a chosen file as a rounded preview and turns clicks or Enter/Space into activated().
 * setValue decides whether the value names a picture. It then loads the picture from the web
 * through the shared ImageLoader or from disk off the UI thread. A request counter shared by
 * setValue, both loaders and setPicture makes sure only the newest value's picture is kept.
 * paintEvent draws the picture or a grey box, then the action text and any PDF name over it.
 */
#include "ui/content_form/file_preview_box.h"

#include "core/async/detached_task.h"
#include "core/services/off_thread.h"
#include "platform/web_address.h"
#include "ui/widgets/image_loader.h"

#include <QApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kRadius = 12;

bool isPdf(const QString &value)
{
    // Any occurrence counts, not only a suffix, so both "Notes.PDF" and "a.pdf?x=1" are treated as
    // documents.
    return value.contains(u".pdf"_s, Qt::CaseInsensitive);
}

// Decodes a local picture no larger than the loader's limit; null when it
// cannot be read.
QImage readLocalPicture(const QString &path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file, so photos are not shown turned sideways.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    const int side = ImageLoader::kMaxSide;
    // Only oversize pictures shrink, keeping their shape: under a side limit of 2000, a 4000×3000
    // picture decodes at 2000×1500. An unreadable header gives an invalid size, so it skips
    // scaling and read() returns a null image.
    if (size.isValid() && (size.width() > side || size.height() > side))
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

FilePreviewBox::FilePreviewBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"filePreview"_s);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(actionText());
}

QSize FilePreviewBox::sizeHint() const
{
    return {480, kHeight};
}

void FilePreviewBox::setValue(const QString &value)
{
    // Setting the same value again does not reload or repaint.
    if (value == m_value)
        return;
    m_value = value;
    m_picture = QImage();
    // Any load still on its way now carries an older request number, and setPicture drops its
    // answer.
    ++m_request;
    // An empty value or a PDF gets the grey box with text and no load.
    m_expectsPicture = !value.isEmpty() && !isPdf(value);
    if (m_expectsPicture)
        loadPicture(value);
    setAccessibleName(actionText());
    setToolTip(value);
    update();
}

QString FilePreviewBox::actionText() const
{
    return m_value.isEmpty() ? u"Select File"_s : u"Change File"_s;
}

QString FilePreviewBox::fileName() const
{
    return isPdf(m_value) ? m_value.section(u'/', -1) : QString();
}

void FilePreviewBox::loadPicture(const QString &value)
{
    const int request = m_request;
    const QUrl url(value);
    if (isWebAddress(url)) {
        ImageLoader::shared().load(url, this,
                                   [this, request](const QImage &image) { setPicture(image, request); });
        return;
    }
    DetachedTask::start(loadLocalPicture(value, request), u"Reading a picture"_s);
}

QCoro::Task<void> FilePreviewBox::loadLocalPicture(QString path, int request)
{
    // A large local picture takes a moment to decode: off the UI thread. The
    // application, not this box, carries the answer back, so it arrives even
    // if the box went meanwhile.
    QPointer<FilePreviewBox> self(this);
    OffThread<QImage> reading(
        qApp, [path] { return readLocalPicture(path); }, [](const QString &) { return QImage(); });
    const QImage image = co_await reading;
    if (self)
        self->setPicture(image, request);
}

void FilePreviewBox::setPicture(const QImage &image, int request)
{
    // An answer for a value that has since been replaced is ignored.
    if (request != m_request)
        return;
    m_picture = image;
    // A null image means the file could not be read. The box stops expecting a picture but still
    // emits pictureSettled, so anyone waiting learns the outcome.
    if (image.isNull())
        m_expectsPicture = false;
    update();
    Q_EMIT pictureSettled();
}

void FilePreviewBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The half-pixel inset puts the 1 px border on pixel centres, so it is drawn sharp and not
    // clipped at the edges.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(area, kRadius, kRadius);

    const bool picture = !m_picture.isNull();
    if (picture) {
        // Cover the box, cropping what sticks out.
        painter.save();
        painter.setClipPath(shape);
        // Fills the whole box and crops the overflow. For example, a 400×200 picture in a box
        // about 480×200 scales to about 480×240, centred, so about 20 px is cut from the top and
        // from the bottom.
        const QSizeF scaled = QSizeF(m_picture.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(area.center().x() - scaled.width() / 2, area.center().y() - scaled.height() / 2,
                            scaled.width(), scaled.height());
        painter.drawImage(target, m_picture);
        painter.restore();
    } else {
        painter.fillPath(shape, m_hovered ? QColor(0xE5, 0xE7, 0xEB) : QColor(0xF1, 0xF2, 0xF4));
    }
    const QColor border = hasFocus() ? QColor(0x25, 0x63, 0xEB) : QColor(0xD1, 0xD5, 0xDB);
    // A solid border over a picture and a dashed one around the empty box. With the focus, it
    // becomes 2 px and blue.
    painter.setPen(QPen(border, hasFocus() ? 2 : 1, picture ? Qt::SolidLine : Qt::DashLine));
    painter.drawPath(shape);

    QFont font = this->font();
    font.setPixelSize(16);
    font.setWeight(QFont::DemiBold);
    const QString action = actionText();
    const QString name = fileName();
    const QFontMetrics metrics(font);
    QFont small = this->font();
    small.setPixelSize(13);
    const QFontMetrics smallMetrics(small);
    // Eliding in the middle keeps the ".pdf" ending visible, with 24 px free on each side.
    const QString shownName = smallMetrics.elidedText(name, Qt::ElideMiddle, width() - 48);

    const int gap = 6;
    // The height of the whole text block, used to centre it. With line heights of 20 and 16, it is
    // 20 + 6 + 16 = 42, and top = (200 − 42) / 2 = 79.
    const int textHeight = metrics.height() + (name.isEmpty() ? 0 : gap + smallMetrics.height());
    const int top = (height() - textHeight) / 2;
    if (picture) {
        // A dark pill keeps the text legible over any picture.
        const int pillWidth =
            std::max(metrics.horizontalAdvance(action), smallMetrics.horizontalAdvance(shownName)) + 32;
        // The pill reaches 8 px above and below the text block and 16 px beyond the wider line on
        // each side.
        const QRectF pill((width() - pillWidth) / 2.0, top - 8, pillWidth, textHeight + 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 140));
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    }
    painter.setFont(font);
    painter.setPen(picture ? Qt::white : QColor(0x37, 0x41, 0x51));
    painter.drawText(QRect(0, top, width(), metrics.height()), Qt::AlignCenter, action);
    if (!name.isEmpty()) {
        painter.setFont(small);
        painter.setPen(picture ? Qt::white : QColor(0x4B, 0x55, 0x63));
        painter.drawText(QRect(0, top + metrics.height() + gap, width(), smallMetrics.height()),
                         Qt::AlignCenter, shownName);
    }
}

void FilePreviewBox::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the box cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT activated();
}

void FilePreviewBox::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Q_EMIT activated();
        return;
    default:
        // Other keys, such as Tab, keep their usual handling.
        QWidget::keyPressEvent(event);
    }
}

void FilePreviewBox::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    update();
}

void FilePreviewBox::leaveEvent(QEvent *)
{
    m_hovered = false;
    update();
}
