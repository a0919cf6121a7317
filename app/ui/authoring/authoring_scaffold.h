#pragma once

// The frame both authoring screens share: the top bar with its back button,
// a white scrolling column kept to a readable width, and the main button
// across the bottom.

#include <QString>

class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

class AuthoringScaffold
{
public:
    AuthoringScaffold() = delete;

    static constexpr int kColumnMaxWidth = 760;

    // Lays screen out and returns the column its content goes in.
    static QVBoxLayout *build(QWidget *screen, const QString &title, QPushButton *mainButton);
    // A bold heading inside the column ("Mock Test", "Questions").
    static QWidget *heading(const QString &text);
    // A row with a title, a grey explanation under it and a control at the right.
    static QWidget *labelledRow(const QString &title, const QString &explanation, QWidget *control);
    // The red remove button of a question or an option row.
    static QToolButton *removeButton(const QString &objectName, const QString &toolTip);
};
