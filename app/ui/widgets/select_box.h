#pragma once

// A drop-down choice that looks like the text fields around it: outlined,
// with a drop-down arrow, its hint in grey while nothing is chosen, and, where
// an entry names a short text (kShortTextRole), that text in the closed box so
// what matters stays visible in a narrow box. The mouse wheel over a box that
// is neither open nor focused scrolls the page instead of changing the choice.

#include <QComboBox>

class SelectBox : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int kShortTextRole = Qt::UserRole + 1;

    explicit SelectBox(QWidget *parent = nullptr);

    // What the closed box shows: the entry's short text, else its text, else the hint.
    QString shownText() const;
    bool placeholderShown() const { return currentIndex() < 0; }

protected:
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
