#pragma once

// The application's style sheet sets one font size for every widget, and a
// label's own sheet (the text styles give each label one for its colour)
// re-applies it, so sizes and weights given as fonts are lost. These make
// labels in the text styles with the size and weight written into the
// label's sheet, where they hold.

#include "theme/my_text.h"

class QLabel;

namespace PinnedText {

StyledLabel *title(const QString &text, const MyText::TitleOptions &options = {});
StyledLabel *subtitle(const QString &text, const MyText::SubtitleOptions &options = {});
StyledLabel *captions(const QString &text, const MyText::CaptionOptions &options = {});
StyledLabel *label(const QString &text, const MyText::LabelOptions &options = {});

// Writes the style's size and weight into the label's sheet.
void pin(QLabel *label, const TextStyle &style);

} // namespace PinnedText
