#pragma once

// The black header of the sign-in screens: a star field with the
// application's logo centred.

#include <QWidget>

class AuthHeader : public QWidget
{
    Q_OBJECT
public:
    explicit AuthHeader(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
