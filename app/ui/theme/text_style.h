#pragma once

// A text style: font, colour, alignment, line limit and the space kept above
// and below. Applied to labels, or used directly when painting.

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;

struct TextStyle
{
    int size = 14;
    QFont::Weight weight = QFont::Normal;
    QColor color = QColor(0x66, 0x66, 0x66);
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    // 0: as many lines as the text needs.
    int maxLine = 0;
    // Space above and below the text.
    int verticalSpace = 0;
    // Empty: the application's family.
    QStringList families;

    QFont font() const;
    void applyTo(QLabel *label) const;
};

// The caption text style: size 14.
TextStyle captionStyle(const QColor &color = QColor(0x66, 0x66, 0x66), QFont::Weight weight = QFont::Normal);
