#pragma once

// A label that wraps its text and, with a line limit, shows at most that many
// lines and ends the last one with an ellipsis.

#include <QLabel>

class StyledLabel : public QLabel
{
    Q_OBJECT
public:
    explicit StyledLabel(const QString &text = {}, QWidget *parent = nullptr);

    int maxLines() const { return m_maxLines; }
    // 0: no limit.
    void setMaxLines(int lines);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The lines laid out for width, already cut to the limit; last line elided.
    QStringList layoutLines(int width) const;

    int m_maxLines = 0;
};
