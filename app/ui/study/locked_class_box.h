#pragma once

// Stands where a recorded class would play for a student without access: a
// dark box across the full width with a lock in its centre.

#include <QWidget>

class LockedClassBox : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 200;

    explicit LockedClassBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
