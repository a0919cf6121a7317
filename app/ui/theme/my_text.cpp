/*
 * Builds TextStyle values from the four option structs and makes StyledLabel widgets in those
 * styles: each label maker takes its style from the matching *Style function and passes it to
 * styled, which creates the label and applies the style.
 */
#include "ui/theme/my_text.h"

TextStyle MyText::titleStyle(const TitleOptions &o)
{
    TextStyle s;
    s.size = o.size;
    // The option named width carries the font weight.
    s.weight = o.width;
    s.color = o.color;
    s.align = o.align;
    s.maxLine = o.maxLine;
    return s;
}

TextStyle MyText::subtitleStyle(const SubtitleOptions &o)
{
    TextStyle s;
    s.size = o.size;
    s.weight = o.weight;
    s.color = o.color;
    s.maxLine = o.maxLine;
    return s;
}

TextStyle MyText::captionsStyle(const CaptionOptions &o)
{
    TextStyle s;
    s.size = o.size;
    s.color = o.color;
    s.align = o.align;
    s.maxLine = o.maxLine;
    return s;
}

TextStyle MyText::labelStyle(const LabelOptions &o)
{
    TextStyle s;
    s.size = o.size;
    // Labels always use DemiBold and keep 4 px above and below; only size and colour come from the
    // options.
    s.weight = QFont::DemiBold;
    s.color = o.color;
    s.verticalSpace = 4;
    return s;
}

StyledLabel *MyText::styled(const QString &text, const TextStyle &style)
{
    // The label has no parent, so the caller owns it until a layout or widget takes it.
    auto *label = new StyledLabel(text.isNull() ? QString() : text);
    style.applyTo(label);
    return label;
}

StyledLabel *MyText::title(const QString &text, const TitleOptions &o)
{
    return styled(text, titleStyle(o));
}
StyledLabel *MyText::subtitle(const QString &text, const SubtitleOptions &o)
{
    return styled(text, subtitleStyle(o));
}
StyledLabel *MyText::captions(const QString &text, const CaptionOptions &o)
{
    return styled(text, captionsStyle(o));
}
StyledLabel *MyText::label(const QString &text, const LabelOptions &o)
{
    return styled(text, labelStyle(o));
}
