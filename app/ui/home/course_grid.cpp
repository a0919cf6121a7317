/*
 * Lays cards out by hand instead of with a layout. place() gives each card a cell in row-major
 * order, using the column count set by setColumns. Each cell's height is three quarters of its
 * width. Height-for-width lets the parent layout make the grid exactly as tall as its rows.
 */
#include "ui/home/course_grid.h"

#include "ui/home/course_card.h"

#include <QResizeEvent>

CourseGrid::CourseGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("courseGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    // Height-for-width must be set in the policy for layouts to ask heightForWidth.
    setSizePolicy(policy);
}

void CourseGrid::setCards(const QList<CourseCard *> &cards)
{
    // The old cards are deleted before the new list is stored.
    qDeleteAll(m_cards);
    m_cards = cards;
    for (CourseCard *card : m_cards) {
        card->setParent(this);
        card->show();
    }
    updateGeometry();
    place();
}

void CourseGrid::setColumns(int columns)
{
    // Column counts below 1 become 1, which keeps the divisions below defined.
    columns = qMax(1, columns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    updateGeometry();
    place();
}

int CourseGrid::heightForWidth(int width) const
{
    if (m_cards.isEmpty())
        return 0;
    // This rounds the division up; for example, 5 cards in 2 columns make 3 rows.
    const int rows = int((m_cards.size() + m_columns - 1) / m_columns);
    const int cellHeight = int(cellSizeAt(width).height());
    // At width 480 with 2 columns, cells are (480 − 12) / 2 = 234 wide and 175 high, so 3 rows
    // need 3 × 175 + 2 × 12 = 549 px.
    return rows * cellHeight + (rows - 1) * kSpacing;
}

QSize CourseGrid::sizeHint() const
{
    const int width = 480;
    return {width, heightForWidth(width)};
}

QSize CourseGrid::minimumSizeHint() const
{
    return {120, 0};
}

void CourseGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

QSizeF CourseGrid::cellSizeAt(int width) const
{
    const double cellWidth = double(width - (m_columns - 1) * kSpacing) / m_columns;
    // The height is truncated to whole pixels; for example, 234 × 0.75 = 175.5 becomes 175.
    return {cellWidth, double(int(cellWidth * 3.0 / 4.0))};
}

void CourseGrid::place()
{
    const QSizeF cell = cellSize();
    const double cellWidth = cell.width();
    const int cellHeight = int(cell.height());
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        const int row = int(i / m_columns);
        const int column = int(i % m_columns);
        m_cards[i]->setGeometry(int(column * (cellWidth + kSpacing)), row * (cellHeight + kSpacing),
                                int(cellWidth), cellHeight);
    }
}
