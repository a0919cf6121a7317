#pragma once

// The application's text styles. Each makes a label for a text (a null text
// shows as "") in its style; the *Style variants give the style alone.
//   layout->addWidget(MyText::title(name, {.size = 18, .maxLine = 1}));

#include "ui/theme/styled_label.h"
#include "ui/theme/text_style.h"

#include <QColor>
#include <QFont>
#include <QString>

// Named options of the styles (defaults as the styles define them).
struct TitleTextOptions
{
    int size = 24;
    QFont::Weight width = QFont::Bold; // the font weight
    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    int maxLine = 0;
};
struct SubtitleTextOptions
{
    int size = 14;
    QFont::Weight weight = QFont::Normal;
    QColor color = QColor(0x66, 0x66, 0x66);
    int maxLine = 0;
};
struct CaptionTextOptions
{
    int size = 12;
    QColor color = QColor(0xA4, 0xA4, 0xA4);
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    int maxLine = 0;
};
struct LabelTextOptions
{
    QColor color = QColor(0x66, 0x66, 0x66);
    // The inherited size.
    int size = 14;
};

class MyText
{
public:
    MyText() = delete;

    using TitleOptions = TitleTextOptions;
    using SubtitleOptions = SubtitleTextOptions;
    using CaptionOptions = CaptionTextOptions;
    using LabelOptions = LabelTextOptions;

    static TextStyle titleStyle(const TitleOptions &options = {});
    static TextStyle subtitleStyle(const SubtitleOptions &options = {});
    static TextStyle captionsStyle(const CaptionOptions &options = {});
    static TextStyle labelStyle(const LabelOptions &options = {});

    static StyledLabel *title(const QString &text, const TitleOptions &options = {});
    static StyledLabel *subtitle(const QString &text, const SubtitleOptions &options = {});
    static StyledLabel *captions(const QString &text, const CaptionOptions &options = {});
    static StyledLabel *label(const QString &text, const LabelOptions &options = {});

    static StyledLabel *styled(const QString &text, const TextStyle &style);
};
