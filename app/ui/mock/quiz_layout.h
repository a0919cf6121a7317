#pragma once

// The calm layout shared by the quiz's views: content centred and never wider
// than a readable line, notices on a white rounded card, and pictures scaled
// down to fit.

#include <QImage>
#include <QSize>

class QScrollArea;
class QVBoxLayout;
class QWidget;

class QuizLayout
{
public:
    QuizLayout() = delete;

    static constexpr int kCardMaxWidth = 620;

    // Lays a card out in host, centred both ways, and returns the card's column.
    static QVBoxLayout *card(QWidget *host);
    // A widget that keeps content centred across its width; content keeps its own maximum width.
    static QWidget *centred(QWidget *content);
    // A frameless, see-through scroll area over content, centred.
    static QScrollArea *scrolling(QWidget *content);
    // The picture scaled down (never up) to fit bounds, keeping its proportions.
    static QImage fitted(const QImage &image, QSize bounds);
};
