#pragma once

// The neutral page shown for a route whose screen is not part of this build:
// the themed top bar with the route's title over an empty page.

#include <QWidget>

class PlaceholderPage : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString &title, QWidget *parent = nullptr);
};
