#pragma once

// The home page's course grid: cards in rows of 1 or 2 columns with a 4:3
// width-to-height ratio. It does not scroll by itself: it is as tall as its
// rows and scrolls with the page.

#include <QList>
#include <QWidget>

class CourseCard;

class CourseGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSpacing = 12;

    explicit CourseGrid(QWidget *parent = nullptr);

    // Takes the cards over, in order; the previous ones are deleted.
    void setCards(const QList<CourseCard *> &cards);
    const QList<CourseCard *> &cards() const { return m_cards; }

    int columns() const { return m_columns; }
    void setColumns(int columns);
    // The size of one card at the grid's width.
    QSizeF cellSize() const { return cellSizeAt(width()); }
    QSizeF cellSizeAt(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QList<CourseCard *> m_cards;
    int m_columns = 1;
};
