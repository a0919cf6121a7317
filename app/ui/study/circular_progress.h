#pragma once

// A ring that fills clockwise from the top with a fraction from 0 to 1, the
// percentage written in its centre.

#include <QWidget>

class CircularProgress : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDiameter = 100;

    explicit CircularProgress(QWidget *parent = nullptr);

    double value() const { return m_value; }
    // Clamped to [0, 1]; anything not a number reads as 0.
    void setValue(double fraction);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value = 0.0;
};
