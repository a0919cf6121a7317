#include "ui/theme/text_style.h"

#include "ui/theme/app_theme.h"
#include "ui/theme/styled_label.h"

#include <QLabel>

QFont TextStyle::font() const
{
    QFont f = AppTheme::font();
    if (!families.isEmpty())
        f.setFamilies(families);
    f.setPixelSize(size);
    f.setWeight(weight);
    return f;
}

void TextStyle::applyTo(QLabel *label) const
{
    label->setFont(font());
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    label->setPalette(p);
    // A style sheet rule on QLabel would otherwise win over the palette.
    // Sheet rules would otherwise win over the label's own font and palette.
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent; font-size: %2px; font-weight: %3;")
            .arg(color.name(QColor::HexArgb))
            .arg(size)
            .arg(int(weight)));
    label->setAlignment(align);
    label->setContentsMargins(0, verticalSpace, 0, verticalSpace);
    if (auto *styled = qobject_cast<StyledLabel *>(label))
        styled->setMaxLines(maxLine);
    else
        label->setWordWrap(maxLine != 1);
}

TextStyle captionStyle(const QColor &color, QFont::Weight weight)
{
    TextStyle style;
    style.size = 14;
    style.color = color;
    style.weight = weight;
    return style;
}
