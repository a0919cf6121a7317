#pragma once

class QWidget;

// The application's style sheet sets one font size for every widget, which
// overrides sizes and weights given as fonts. This writes each label's own
// font size and weight (as set by its text style) into the label's style
// sheet, so titles and captions keep their sizes once the sheet applies.
// Labels whose sheet already names a size, or holds rules, are left alone.
void pinLabelFonts(QWidget *root);
