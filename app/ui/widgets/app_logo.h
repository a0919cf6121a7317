#pragma once

// The application's logo: the brand mark and the name, drawn in white for
// dark backgrounds (headers, the home bar).

#include <QWidget>

class AppLogo : public QWidget
{
    Q_OBJECT
public:
    // markSize: the height of the mark; the name is drawn beside it.
    explicit AppLogo(int markSize = 40, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont nameFont() const;

    int m_markSize;
};
