/*
 * Builds labels through the text-style makers, then appends the matching style's size and weight
 * to each label's own style sheet, so they outlast the application sheet's single font size.
 */
#include "widgets/pinned_fonts.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace PinnedText {

void pin(QLabel *label, const TextStyle &style)
{
    // Appending keeps the rules already in the sheet, such as the colour, instead of replacing
    // them.
    label->setStyleSheet(label->styleSheet() + u" font-size: %1px; font-weight: %2;"_s.arg(style.size).arg(int(style.weight)));
}

StyledLabel *title(const QString &text, const MyText::TitleOptions &options)
{
    // The pinned style comes from the same options the label was made with.
    StyledLabel *made = MyText::title(text, options);
    pin(made, MyText::titleStyle(options));
    return made;
}

StyledLabel *subtitle(const QString &text, const MyText::SubtitleOptions &options)
{
    StyledLabel *made = MyText::subtitle(text, options);
    pin(made, MyText::subtitleStyle(options));
    return made;
}

StyledLabel *captions(const QString &text, const MyText::CaptionOptions &options)
{
    StyledLabel *made = MyText::captions(text, options);
    pin(made, MyText::captionsStyle(options));
    return made;
}

StyledLabel *label(const QString &text, const MyText::LabelOptions &options)
{
    StyledLabel *made = MyText::label(text, options);
    pin(made, MyText::labelStyle(options));
    return made;
}

} // namespace PinnedText
