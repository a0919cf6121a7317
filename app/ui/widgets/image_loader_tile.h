#pragma once

// A picture tile fed by the shared image loader: the picture fills the tile
// (cropped to keep its proportions) within rounded corners; until it arrives,
// or when it cannot be had, the tile shows its background colour. The picture
// is decoded for the tile's size.

#include <QUrl>
#include <QWidget>

class DrawnPicture;

class ImageTile : public QWidget
{
    Q_OBJECT
public:
    explicit ImageTile(QWidget *parent = nullptr);

    void setUrl(const QUrl &url);
    QUrl url() const;
    void setRadius(int radius);
    void setBackground(const QColor &color);
    bool hasImage() const;

Q_SIGNALS:
    void loaded(bool ok);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DrawnPicture *m_picture;
    QColor m_background = QColor(0xD9, 0xE6, 0xEC);
    int m_radius = 4;
};
