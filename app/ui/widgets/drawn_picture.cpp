/*
 * Holds one address and its picture for a widget, and asks the shared loader for it at the
 * widget's size in device pixels. setUrl drops the old picture and requests at once, or, before
 * the widget has had any size, only marks the request as waiting. The widget's first resize or
 * show then sends it. Later resizes ask again only when the widget grows past one loader size
 * step.
 */
#include "ui/widgets/drawn_picture.h"

#include "ui/widgets/image_loader.h"

#include <QEvent>
#include <QWidget>

DrawnPicture::DrawnPicture(QWidget *widget) : QObject(widget), m_widget(widget)
{
    widget->installEventFilter(this);
}

void DrawnPicture::setUrl(const QUrl &url)
{
    m_url = url;
    m_image = QImage();
    m_requestedAt = QSize();
    m_waiting = !m_sized;
    if (!m_waiting)
        request();
}

void DrawnPicture::request()
{
    m_waiting = false;
    // Recorded before the load, because a picture already in memory is answered inside the call
    // itself.
    m_requestedAt = ImageLoader::drawnSize(m_widget, m_widget->size());
    // A copy, so the callback compares against the address that was actually asked for.
    const QUrl url = m_url;
    ImageLoader::shared().load(
        url, this,
        [this, url](const QImage &image) {
            // An answer for an address replaced since is dropped, and a
            // larger copy that cannot be had leaves the smaller one.
            if (url != m_url || (image.isNull() && !m_image.isNull()))
                return;
            m_image = image;
            Q_EMIT arrived(image);
        },
        m_requestedAt);
}

bool DrawnPicture::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        m_sized = true;
        if (m_waiting) {
            request();
        } else if (!m_url.isEmpty() && event->type() == QEvent::Resize) {
            const QSize now = ImageLoader::drawnSize(m_widget, m_widget->size());
            // Growth of no more than one size step, or any shrink, keeps the current picture.
            if (now.width() > m_requestedAt.width() + ImageLoader::kSizeStep
                || now.height() > m_requestedAt.height() + ImageLoader::kSizeStep)
                request();
        }
    }
    return QObject::eventFilter(watched, event);
}
