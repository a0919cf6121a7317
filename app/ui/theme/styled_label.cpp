/*
 * Draws wrapped text with an optional line limit. With no limit every hint and the painting defer
 * to QLabel; otherwise layoutLines cuts the text into at most the limit's lines, and both the size
 * hints and paintEvent count or draw those same lines, so the height asked for matches what is
 * painted.
 */
#include "ui/theme/styled_label.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>

StyledLabel::StyledLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
}

void StyledLabel::setMaxLines(int lines)
{
    // Negative limits count as 0, no limit; a limit of 1 turns wrapping off so the label keeps one
    // line's height.
    m_maxLines = qMax(0, lines);
    setWordWrap(m_maxLines != 1);
    updateGeometry();
    update();
}

QStringList StyledLabel::layoutLines(int width) const
{
    QStringList lines;
    const QString content = text();
    if (width <= 0)
        return {content};
    const QFontMetrics fm(font());
    if (m_maxLines == 1) {
        lines << fm.elidedText(content, Qt::ElideRight, width);
        return lines;
    }
    QTextLayout layout(content, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (m_maxLines > 0 && lines.size() == m_maxLines - 1) {
            lines << fm.elidedText(content.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << content.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    // Empty text still takes one line, so the label keeps one line's height.
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

QSize StyledLabel::sizeHint() const
{
    if (m_maxLines == 0)
        return QLabel::sizeHint();
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    const int w = fm.horizontalAdvance(text()) + m.left() + m.right();
    // As wide as the text on one line plus margins, capped at 480 px, and as tall as the lines
    // needed at that width.
    return {qMin(w, 480), heightForWidth(qMin(w, 480))};
}

QSize StyledLabel::minimumSizeHint() const
{
    if (m_maxLines == 0)
        return QLabel::minimumSizeHint();
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    return {fm.horizontalAdvance(QStringLiteral("…")) + m.left() + m.right(),
            fm.height() + m.top() + m.bottom()};
}

bool StyledLabel::hasHeightForWidth() const
{
    return m_maxLines == 0 ? QLabel::hasHeightForWidth() : m_maxLines != 1;
}

int StyledLabel::heightForWidth(int width) const
{
    if (m_maxLines == 0)
        return QLabel::heightForWidth(width);
    const QMargins m = contentsMargins();
    const int lines = int(layoutLines(width - m.left() - m.right()).size());
    // For example, 3 lines with a line spacing of 17 and margins of 4 above and below give 3 * 17
    // + 8 = 59.
    return lines * QFontMetrics(font()).lineSpacing() + m.top() + m.bottom();
}

void StyledLabel::paintEvent(QPaintEvent *event)
{
    if (m_maxLines == 0) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect();
    const QFontMetrics fm(font());
    const QStringList lines = layoutLines(area.width());
    const int total = int(lines.size()) * fm.lineSpacing();
    int y = area.top();
    // The block of lines is placed by the vertical alignment, each line by the horizontal one.
    if (alignment() & Qt::AlignVCenter)
        y += qMax(0, (area.height() - total) / 2);
    else if (alignment() & Qt::AlignBottom)
        y += qMax(0, area.height() - total);
    for (const QString &line : lines) {
        const QRect lineRect(area.left(), y, area.width(), fm.lineSpacing());
        painter.drawText(lineRect, int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, line);
        y += fm.lineSpacing();
    }
}
