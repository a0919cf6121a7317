#pragma once

// A picture tile fed by the shared image loader: the picture fills the tile
// (cropped to keep its proportions) within rounded corners; until it arrives,
// or when it cannot be had, the tile shows its background colour.

#include <QImage>
#include <QUrl>
#include <QWidget>

class ImageTile : public QWidget
{
    Q_OBJECT
public:
    explicit ImageTile(QWidget *parent = nullptr);

    void setUrl(const QUrl &url);
    QUrl url() const { return m_url; }
    void setRadius(int radius);
    void setBackground(const QColor &color);
    bool hasImage() const { return !m_image.isNull(); }

Q_SIGNALS:
    void loaded(bool ok);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QUrl m_url;
    QImage m_image;
    QColor m_background = QColor(0xD9, 0xE6, 0xEC);
    int m_radius = 4;
};
