#pragma once

// Gives every raised push button of the application the theme's shadow, which
// a style sheet cannot draw: buttons without a variant (raised is the
// default) or with the variant "raised" get it when they are first shown, and
// lose it when their variant changes to a flat one.

#include <QObject>

class QPushButton;

class RaisedShadow : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDepth = 8;

    // Watches every widget of the application from now on (once).
    static void install();
    static bool isRaised(const QPushButton *button);
    static bool hasShadow(const QPushButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    static void apply(QPushButton *button);
};
