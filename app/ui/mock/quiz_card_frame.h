#pragma once

// The calm frame of the quiz's notices: a white rounded card, centred in the
// view both ways and never wider than kMaxWidth, so a line of text stays
// readable on a wide window.

class QVBoxLayout;
class QWidget;

class QuizCardFrame
{
public:
    QuizCardFrame() = delete;

    static constexpr int kMaxWidth = 620;

    // Lays the card out in host and returns the card's column.
    static QVBoxLayout *wrap(QWidget *host);
};
