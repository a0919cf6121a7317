#include "widgets/pinned_fonts.h"

#include <QLabel>

using namespace Qt::StringLiterals;

void pinLabelFonts(QWidget *root)
{
    QList<QLabel *> labels = root->findChildren<QLabel *>();
    if (auto *self = qobject_cast<QLabel *>(root))
        labels.prepend(self);
    for (QLabel *label : labels) {
        const QString sheet = label->styleSheet();
        // Only plain property lists can be extended; rules with selectors, or sizes already given, stay.
        if (sheet.contains(u'{') || sheet.contains(u"font-size"_s))
            continue;
        const QFont font = label->font();
        const int pixels = font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF() * 4.0 / 3.0);
        if (pixels <= 0)
            continue;
        label->setStyleSheet(sheet + u" font-size: %1px; font-weight: %2;"_s.arg(pixels).arg(int(font.weight())));
    }
}
