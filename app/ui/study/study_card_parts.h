#pragma once

// Pieces the study cards share: the small symbols beside their texts and the
// round white buttons on their right.

#include <QString>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

namespace StudyCardParts {

// A symbol that lets the card take the mouse.
QLabel *symbol(const QString &icon, int size, const QString &name = {});
// A white circle holding a symbol (a coloured icon on white).
QToolButton *roundButton(const QString &icon, const QString &toolTip, const QString &name);

// The card's row: on the left its title over a symbol and a caption (all
// letting the card take the mouse); the caller adds what goes on the right.
QHBoxLayout *cardRow(QWidget *card, QLabel *title, const QString &icon, QLabel *caption);

} // namespace StudyCardParts
