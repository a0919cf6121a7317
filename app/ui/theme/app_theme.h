#pragma once

// The application's one visual theme: colours, corner radii and sizes, applied
// as one palette, one font and one style sheet to the whole application.
// Widgets pick a variant through dynamic properties, e.g.
//   button->setProperty("variant", "outlined");   // raised (default), filled, outlined, text, fab
//   frame->setProperty("role", "card");            // card, listRow, expandable, badge, topBar, bottomNav,
//   page input->setProperty("error", true);             // red outline while the field shows an error

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;
class QWidget;

class AppTheme
{
public:
    AppTheme() = delete;

    // The standard corner rounding of buttons, menus and input fields.
    static constexpr int rds = 6;
    static constexpr int cardRadius = 4;
    static constexpr int rowRadius = 12;
    static constexpr int buttonHeight = 50;
    static constexpr int buttonMinWidth = 350;
    static constexpr int buttonIconSize = 24;
    // Content inset of text inputs.
    static constexpr int inputInsetH = 8;
    static constexpr int inputInsetV = 6;

    static QColor brand(); // #3070C5
    static QColor accent(); // #0499D4
    static QColor pageBackground(); // #EBF4F7
    static QColor dialogBackground();
    static QColor barBackground(); // top and bottom bars
    static QColor error();
    static QColor idleOutline(); // inputs when idle or disabled
    static QColor expandedText(); // #F9FAFB
    static QColor collapsedBackground(); // #81CCEA
    static QColor collapsedText(); // #6B7280
    static QColor rowSubtitle(); // #3E3E3E
    static QColor disabledIcon(); // #9CA3AF
    static QColor success(); // the green of confirmations and the update icon
    static QColor hint(); // hints and empty selectors
    static QColor focusRing(); // the ring of a focused button

    // Registers the Roboto faces shipped with the application (once); false
    // when a face could not be registered.
    static bool loadFonts();
    // The application font: "Roboto", falling back to the closest installed family.
    static QFont font();
    // The family of list rows.
    static QStringList rowFamilies();
    static QPalette palette();
    static QString styleSheet();

    // Applies palette, font and style sheet to the application, for light and
    // dark desktops alike: the light theme is always in force.
    static void main(QApplication &app);
    // What can wait until the first frame is on screen: the window icon. Some
    // desktops render every size of it the moment it is set.
    static void afterFirstFrame(QApplication &app);

    // The raised look's shadow (depth 8); style sheets cannot draw shadows.
    static void raise(QWidget *widget, int depth = 8);
};
