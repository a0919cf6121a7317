#pragma once

// Size queries on a screen context, in logical units: the window's width, and
// four fifths of the window's height.

class QWidget;

class SisePP
{
public:
    SisePP() = delete;

    static double width(const QWidget *context);
    static double height(const QWidget *context);
};
