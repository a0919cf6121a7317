#pragma once

// The home page's dark tile that opens the mock test list.

#include <QFrame>

class MockTestTile : public QFrame
{
    Q_OBJECT
public:
    explicit MockTestTile(QWidget *parent = nullptr);

    void open();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
