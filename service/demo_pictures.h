#pragma once

// Pictures of the demo catalogue, drawn in code: covers for courses,
// departments, semesters, subjects, live classes, banners and announcements,
// and two diagrams that quiz questions refer to. Needs a QGuiApplication.

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

enum class DemoMotif { Circuit, Gear, Truss, Wave, Graph, Book, Play, Bell, Clock };

struct DemoCover
{
    QColor from;
    QColor to;
    QString kicker; // small label in the top corner
    QString title;
    QString subtitle;
    DemoMotif motif = DemoMotif::Book;
};

QImage renderDemoCover(const DemoCover &cover, QSize size);

// A seven-node binary tree labelled A to G (in-order: D B E A F C G).
QImage renderBinaryTreeFigure(QSize size);

// A block on a smooth 30 degree incline with its weight and normal force.
QImage renderInclineFigure(QSize size);
