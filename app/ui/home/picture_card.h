#pragma once

// A card drawn over a picture: the picture scaled to cover, darkened towards
// the bottom, with a title and a caption of at most two lines at the bottom
// left. Until the picture arrives, and when it cannot be had, the dark
// background stays.

#include "ui/home/pressable_card.h"

#include <QPixmap>

class DrawnPicture;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

class PictureCard : public PressableCard
{
    Q_OBJECT
public:
    // titleLines: how many lines the title may take before it is cut short.
    PictureCard(const QString &title, const QString &caption, const QString &pictureUrl, int titleLines = 2,
                QWidget *parent = nullptr);

    bool hasImage() const;
    QString titleText() const;

protected:
    // The text column (title, caption) and the row that holds it, for extra lines and buttons.
    QVBoxLayout *textColumn() const { return m_text; }
    QHBoxLayout *row() const { return m_row; }
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_scaled;
    QSize m_scaledFor;
    QLabel *m_title;
    QVBoxLayout *m_text;
    QHBoxLayout *m_row;
    DrawnPicture *m_picture;
};
