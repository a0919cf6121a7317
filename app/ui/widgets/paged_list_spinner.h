#pragma once

// The spinner a paged list shows while its first page loads: an accent arc
// turning in place. It turns only while visible.

#include <QWidget>

class QTimer;

class PagedListSpinner : public QWidget
{
    Q_OBJECT
public:
    explicit PagedListSpinner(QWidget *parent = nullptr);

    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_turn;
    int m_angle = 0;
};
