#pragma once

// One picture of the shared image loader for a widget that draws it to cover
// its own rectangle. It is decoded for the size the widget is laid out at (in
// device pixels, so sharp on a high-density screen), not at the size it is
// served in, and asked for again when the widget grows well past that size; a
// widget that shrinks keeps the picture it has. The first request waits for
// the widget's first size (its layout's, or its own when shown), so that a
// card made before it is placed is not decoded twice.

#include <QImage>
#include <QObject>
#include <QSize>
#include <QUrl>

class QWidget;

class DrawnPicture : public QObject
{
    Q_OBJECT
public:
    // Owned by widget, whose resizes it follows.
    explicit DrawnPicture(QWidget *widget);

    void setUrl(const QUrl &url);
    QUrl url() const { return m_url; }
    // The latest picture that arrived for the current address (null until then).
    const QImage &image() const { return m_image; }
    // The size, in device pixels, the current picture was asked for at.
    QSize requestedAt() const { return m_requestedAt; }

Q_SIGNALS:
    // Each answer for the current address; image is null when it cannot be had.
    void arrived(const QImage &image);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void request();

    QWidget *m_widget;
    QUrl m_url;
    QImage m_image;
    QSize m_requestedAt;
    bool m_sized = false;
    bool m_waiting = false;
};
