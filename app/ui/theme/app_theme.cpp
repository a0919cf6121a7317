/*
 * Supplies the application's single light theme as fixed RGB colours, a font, a palette and one
 * style sheet, and installs them on the QApplication. The colour getters feed both palette() and
 * styleSheet(), which fills %NAME% placeholders in one raw CSS template with those colours and
 * with the header's size constants. main() runs the start-up sequence: it registers the
 * compiled-in theme resources and fonts, then applies style, palette, font and sheet.
 * afterFirstFrame() sets the window icon later, and raise() attaches a drop shadow to one widget,
 * because the sheet cannot draw shadows.
 */
#include "ui/theme/app_theme.h"

#include "ui/theme/brand_mark.h"
#include "ui/theme/raised_shadow.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QResource>
#include <QStyleFactory>
#include <QWidget>

using namespace Qt::StringLiterals;

// Each getter builds a new QColor from fixed components on every call. palette() and styleSheet()
// both read these getters, so changing a value here reaches the palette and every %NAME% slot in
// the sheet. It does not reach the hover, pressed and disabled shades, which are written out
// literally in the sheet.
QColor AppTheme::brand()
{
    return QColor(0x30, 0x70, 0xC5);
}
QColor AppTheme::accent()
{
    return QColor(0x04, 0x99, 0xD4);
}
QColor AppTheme::pageBackground()
{
    return QColor(0xEB, 0xF4, 0xF7);
}
QColor AppTheme::dialogBackground()
{
    return Qt::white;
}
QColor AppTheme::barBackground()
{
    return Qt::black;
}
QColor AppTheme::error()
{
    return QColor(0xD3, 0x2F, 0x2F);
}
QColor AppTheme::idleOutline()
{
    return QColor(0x9E, 0x9E, 0x9E);
}
QColor AppTheme::expandedText()
{
    return QColor(0xF9, 0xFA, 0xFB);
}
QColor AppTheme::collapsedBackground()
{
    return QColor(0x81, 0xCC, 0xEA);
}
QColor AppTheme::collapsedText()
{
    return QColor(0x6B, 0x72, 0x80);
}
QColor AppTheme::rowSubtitle()
{
    return QColor(0x3E, 0x3E, 0x3E);
}
QColor AppTheme::disabledIcon()
{
    return QColor(0x9C, 0xA3, 0xAF);
}
QColor AppTheme::success()
{
    return QColor(0x2E, 0x9D, 0x4F);
}
QColor AppTheme::hint()
{
    return QColor(0x8A, 0x8A, 0x8A);
}
QColor AppTheme::focusRing()
{
    return QColor(0x7C, 0xC8, 0xEA);
}

namespace {

// The bytes of a compiled-in resource. Stored uncompressed they are the
// library's own mapped pages, shared rather than copied.
QByteArray resourceBytes(const QString &path)
{
    // A path that was never registered, for example because the theme resource was not
    // initialised, gives an invalid resource and an empty array; loadFonts counts that as a failed
    // face.
    const QResource resource(path);
    if (!resource.isValid())
        return {};
    // For a compressed entry, data() points at the compressed bytes, so the result has to be
    // inflated into a new, owned buffer.
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        return resource.uncompressedData();
    // fromRawData does not copy or own the bytes. The array stays valid only while the resource's
    // data stays mapped, which holds for data compiled into the binary.
    return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size());
}

} // namespace

// The static local is initialised once, and C++ makes that initialisation thread-safe. Every later
// call returns the first result, so a face that failed is never retried.
bool AppTheme::loadFonts()
{
    // Compiled in, so the theme's family is the same whether or not the system
    // has it. Registered from the data rather than by file name: by name the
    // font database reads each face into memory, and reads it again for every
    // face it draws with, all before the first frame.
    static const bool loaded = [] {
        // Registers the "theme" resource so the ":/quenlo/theme/…" paths resolve; calling it here
        // lets loadFonts work even when it runs before main().
        Q_INIT_RESOURCE(theme);
        bool all = true;
        for (const QString &face : {u"Light"_s, u"Regular"_s, u"Medium"_s, u"Bold"_s}) {
            const QByteArray data = resourceBytes(u":/quenlo/theme/fonts/Roboto-"_s + face + u".ttf"_s);
            // `all` is tested last so that the call to register the face still runs after an
            // earlier face failed. For example, if Light is missing, `all` becomes false, yet
            // Regular, Medium and Bold are still registered. addApplicationFontFromData returns -1
            // on failure, hence `>= 0`.
            all = !data.isEmpty() && QFontDatabase::addApplicationFontFromData(data) >= 0 && all;
        }
        return all;
    }();
    return loaded;
}

// setPixelSize fixes the size in device pixels rather than points, so text is 14px whatever the
// screen's DPI setting.
QFont AppTheme::font()
{
    QFont f;
    // The first installed family wins; Roboto is the theme's own.
    f.setFamilies({u"Roboto"_s, u"Noto Sans"_s, u"DejaVu Sans"_s});
    f.setPixelSize(14);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Only the list is returned. loadFonts registers no Satoshi face, so rows use it only where it is
// installed, and otherwise fall to the bundled Roboto.
QStringList AppTheme::rowFamilies()
{
    return {u"Satoshi Variable"_s, u"Roboto"_s, u"Noto Sans"_s, u"DejaVu Sans"_s};
}

// Starts from a default QPalette. The two-argument setColor calls set the colour for every colour
// group, active, inactive and disabled alike.
QPalette AppTheme::palette()
{
    QPalette p;
    const QColor text(0x1F, 0x1F, 0x1F);
    p.setColor(QPalette::Window, pageBackground());
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, pageBackground());
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, hint());
    p.setColor(QPalette::Button, brand());
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, accent());
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, brand());
    p.setColor(QPalette::ToolTipBase, Qt::white);
    p.setColor(QPalette::ToolTipText, text);
    // The Disabled overrides must come after the all-group calls above; moved before them, they
    // would be overwritten and disabled text would look enabled.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x9E, 0x9E, 0x9E));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x9E, 0x9E, 0x9E));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    return p;
}

// HexRgb gives "#rrggbb" with no alpha, so any translucent colour from a getter would reach the
// sheet as opaque. The rgba(...) values in the template are literal.
QString AppTheme::styleSheet()
{
    // One sheet for the whole application; colours and sizes come from the
    // members above so that code and sheet never disagree.
    const auto c = [](const QColor &color) { return color.name(QColor::HexRgb); };
    QString s = uR"CSS(
QWidget[role="page"], QStackedWidget#router { background: %PAGE%; }
QDialog, QMessageBox { background: %DIALOG%; }
QToolTip { background: white; color: #1F1F1F; border: 1px solid #D0D7DE; border-radius: 4px; padding: 4px 6px; }

/* Buttons: raised is the default look. */
QPushButton {
  background: %BRAND%; color: white; border: none; border-radius: %RDS%px;
  min-width: %BTNW%px; min-height: %BTNH%px; max-height: %BTNH%px; padding: 0 16px;
  font-weight: 600; font-size: 15px; icon-size: %ICON%px;
}
QPushButton:hover { background: #2A63AF; }
QPushButton:pressed { background: #24569A; }
QPushButton:focus { border: 2px solid %RING%; outline: none; }
QPushButton:disabled { background: #A8BEDD; color: #EEF3FA; }
QPushButton[variant="filled"] { background: black; color: white; }
QPushButton[variant="filled"]:hover { background: #222222; }
QPushButton[variant="filled"]:disabled { background: #8A8A8A; }
QPushButton[variant="filled"]:focus { border: 2px solid %RING%; }
QPushButton[variant="danger"] { background: %ERROR%; color: white; }
QPushButton[variant="danger"]:hover { background: #B72828; }
QPushButton[variant="danger"]:pressed { background: #9E2222; }
QPushButton[variant="danger"]:focus { border: 2px solid #F3A5A5; }
QPushButton[variant="outlined"] { background: transparent; color: %ACCENT%; border: 1px solid %ACCENT%; }
QPushButton[variant="outlined"]:hover { background: rgba(4,153,212,0.08); }
QPushButton[variant="outlined"]:disabled { color: #9CC9DC; border-color: #9CC9DC; }
QPushButton[variant="outlined"]:focus { border: 2px solid %ACCENT%; background: rgba(4,153,212,0.06); }
QPushButton[variant="text"] { background: transparent; color: %BRAND%; border: none; min-width: 0px; padding: 0 12px; }
QPushButton[variant="text"]:hover { background: rgba(48,112,197,0.08); }
QPushButton[variant="text"]:disabled { color: #9CA3AF; background: transparent; }
QPushButton[variant="text"]:focus { border: none; background: rgba(48,112,197,0.12); }
QPushButton[variant="fab"] {
  background: %ACCENT%; color: white; border-radius: 28px;
  min-width: 56px; max-width: 56px; min-height: 56px; max-height: 56px; padding: 0;
}
QPushButton[variant="fab"]:hover { background: #0388BD; }
QPushButton[variant="fab"]:focus { border: 2px solid white; }
QToolButton[variant="icon"] { background: transparent; color: white; border: none; border-radius: 18px; padding: 6px; }
QToolButton[variant="icon"]:hover { background: rgba(255,255,255,0.12); }
QToolButton[variant="icon"]:disabled { color: %DISABLEDICON%; }

/* Text inputs: outlined, white, grey when idle, accent when focused, red on error. */
QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit, QDateTimeEdit {
  background: white; color: #1F1F1F; border: 1px solid %IDLE%; border-radius: %RDS%px;
  padding: %INV%px %INH%px; min-height: 28px; selection-background-color: %ACCENT%;
}
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus, QSpinBox:focus,
QDoubleSpinBox:focus, QDateEdit:focus, QTimeEdit:focus, QDateTimeEdit:focus { border: 1px solid %ACCENT%; }
QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled, QComboBox:disabled { border-color: %IDLE%; color: #9E9E9E; background: #F6F6F6; }
QLineEdit[error="true"], QTextEdit[error="true"], QPlainTextEdit[error="true"], QComboBox[error="true"] { border: 1px solid %ERROR%; }
QLabel[role="inputLabel"] { color: #5F6B76; font-size: 12px; }
QLabel[role="inputLabel"][focused="true"] { color: %ACCENT%; }
QLabel[role="errorText"] { color: %ERROR%; font-size: 12px; }
QComboBox { padding-right: 30px; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; border: none; width: 28px; }
QComboBox::down-arrow { image: url(:/quenlo/theme/chevron_down.svg); width: 20px; height: 20px; }
QComboBox::down-arrow:disabled { image: none; }
QComboBox QAbstractItemView { background: white; border: 1px solid #D0D7DE; border-radius: %RDS%px; selection-background-color: %ACCENT%; outline: 0; }
QMenu { background: white; border: 1px solid #D0D7DE; border-radius: %RDS%px; padding: 4px; }
QMenu::item { padding: 8px 20px; border-radius: 4px; }
QMenu::item:selected { background: rgba(4,153,212,0.12); color: #1F1F1F; }

/* Check boxes, radio buttons, switches. */
QCheckBox, QRadioButton { spacing: 8px; background: transparent; }
QCheckBox::indicator { width: 16px; height: 16px; border: 2px solid %BRAND%; border-radius: 4px; background: white; }
QCheckBox::indicator:checked { background: %BRAND%; image: url(:/quenlo/theme/check_white.svg); }
QRadioButton::indicator { width: 16px; height: 16px; border: 2px solid %ACCENT%; border-radius: 10px; background: white; }
QRadioButton::indicator:checked { border-color: %BRAND%; image: url(:/quenlo/theme/radio_dot.svg); }
QCheckBox[variant="switch"]::indicator { width: 36px; height: 18px; border: none; border-radius: 9px; background: rgba(48,112,197,0.45); image: url(:/quenlo/theme/switch_off.svg); }
QCheckBox[variant="switch"]::indicator:checked { background: rgba(48,112,197,0.6); image: url(:/quenlo/theme/switch_on.svg); }

/* Bars. */
QWidget[role="topBar"] { background: black; min-height: 56px; max-height: 56px; }
QWidget[role="topBar"] QLabel { color: white; font-size: 18px; font-weight: 600; background: transparent; }
QWidget[role="topBar"] QToolButton { color: white; background: transparent; border: none; border-radius: 18px; padding: 6px; }
QWidget[role="topBar"] QToolButton:hover { background: rgba(255,255,255,0.14); }
QWidget[role="topBar"] QToolButton:disabled { color: %DISABLEDICON%; }
QWidget[role="bottomNav"] { background: black; min-height: 60px; }
QWidget[role="bottomNav"] QToolButton { color: rgba(255,255,255,0.7); background: transparent; border: none; font-size: 12px; padding: 4px 10px; }
QWidget[role="bottomNav"] QToolButton:checked { color: white; font-weight: 600; }

/* Cards and rows. */
QFrame#authCard { background: white; border-radius: 12px; }
QFrame#authCard QPushButton { min-width: 0px; }
QFrame[role="card"] { background: %PAGE%; border: 1px solid #D3E3EA; border-radius: %CARD%px; }
QFrame[role="listRow"] { background: white; border: 1px solid #E3ECF0; border-radius: %ROW%px; }
QFrame[role="listRow"] QLabel { border: none; background: transparent; }
QLabel[role="rowTitle"] { color: black; font-size: 14px; font-weight: 700; }
QLabel[role="rowSubtitle"] { color: %ROWSUB%; font-size: 12px; font-weight: 500; }
QFrame[role="expandable"] { border: 1px solid %BRAND%; border-radius: %ROW%px; background: %COLLAPSED%; }
QFrame[role="expandable"] QLabel, QFrame[role="expandable"] QToolButton { color: %COLLAPSEDTEXT%; background: transparent; border: none; }
QFrame[role="expandable"][expanded="true"] { background: %BRAND%; }
QFrame[role="expandable"][expanded="true"] QLabel, QFrame[role="expandable"][expanded="true"] QToolButton { color: %EXPANDEDTEXT%; }
QLabel[role="badge"] { background: %ERROR%; color: white; border-radius: 9px; min-height: 18px; max-height: 18px; min-width: 10px; padding: 0 4px; font-size: 11px; font-weight: 700; }

/* Tabs, scroll bars, progress. */
QTabBar::tab { background: transparent; color: #5F6B76; padding: 10px 18px; border: none; border-bottom: 2px solid transparent; font-weight: 600; }
QTabBar::tab:selected { color: %BRAND%; border-bottom: 2px solid %BRAND%; }
QTabWidget::pane { border: none; }
QScrollArea { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: rgba(0,0,0,0.22); border-radius: 3px; min-height: 32px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:horizontal { background: rgba(0,0,0,0.22); border-radius: 3px; min-width: 32px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QProgressBar { background: #D6E6EC; border: none; border-radius: 3px; height: 6px; text-align: center; color: transparent; }
QProgressBar::chunk { background: %ACCENT%; border-radius: 3px; }
)CSS"_s;
    // QString::replace changes every occurrence in place and returns the string, so the calls
    // chain. A placeholder in the template with no matching call here stays verbatim in the sheet.
    // Sizes are bare numbers that the template follows with "px", for example "border-radius:
    // %RDS%px" becomes "border-radius: 6px".
    s.replace(u"%PAGE%"_s, c(pageBackground()))
        .replace(u"%RING%"_s, c(focusRing()))
        .replace(u"%DIALOG%"_s, c(dialogBackground()))
        .replace(u"%BRAND%"_s, c(brand()))
        .replace(u"%ACCENT%"_s, c(accent()))
        .replace(u"%ERROR%"_s, c(error()))
        .replace(u"%IDLE%"_s, c(idleOutline()))
        .replace(u"%EXPANDEDTEXT%"_s, c(expandedText()))
        .replace(u"%COLLAPSEDTEXT%"_s, c(collapsedText()))
        .replace(u"%COLLAPSED%"_s, c(collapsedBackground()))
        .replace(u"%ROWSUB%"_s, c(rowSubtitle()))
        .replace(u"%DISABLEDICON%"_s, c(disabledIcon()))
        .replace(u"%RDS%"_s, QString::number(rds))
        .replace(u"%CARD%"_s, QString::number(cardRadius))
        .replace(u"%ROW%"_s, QString::number(rowRadius))
        .replace(u"%BTNW%"_s, QString::number(buttonMinWidth))
        .replace(u"%BTNH%"_s, QString::number(buttonHeight))
        .replace(u"%ICON%"_s, QString::number(buttonIconSize))
        .replace(u"%INH%"_s, QString::number(inputInsetH))
        .replace(u"%INV%"_s, QString::number(inputInsetV));
    return s;
}

void AppTheme::main(QApplication &app)
{
    Q_INIT_RESOURCE(theme);
    // Fonts are registered before app.setFont below, so the "Roboto" family named by font() is
    // already in the database when the font is resolved.
    loadFonts();
    RaisedShadow::install();
    // Fusion draws every control from the palette and the sheet, the same on every desktop.
    if (QStyle *fusion = QStyleFactory::create(u"Fusion"_s))
        app.setStyle(fusion);
    // Palette, font and sheet are set after the style, so each is applied under the Fusion style
    // chosen above.
    app.setPalette(palette());
    app.setFont(font());
    app.setStyleSheet(styleSheet());
}

void AppTheme::afterFirstFrame(QApplication &app)
{
    // Runs only when the caller invokes it after the first frame; main() does not set the icon.
    app.setWindowIcon(BrandMark::icon());
}

void AppTheme::raise(QWidget *widget, int depth)
{
    // Parented to the widget, so the widget owns the effect. setGraphicsEffect deletes any effect
    // already on the widget, so a second raise() call replaces the first shadow instead of adding
    // one.
    auto *shadow = new QGraphicsDropShadowEffect(widget);
    // Blur grows with depth: the default depth of 8 gives a blur radius of 16.
    shadow->setBlurRadius(depth * 2);
    // Dividing by 3.0 keeps the fraction: depth 8 gives a downward offset of about 2.67 pixels,
    // where integer division would give 2.
    shadow->setOffset(0, depth / 3.0);
    // Alpha 70 of 255 gives a translucent black, roughly 27 percent opaque, whatever the depth.
    shadow->setColor(QColor(0, 0, 0, 70));
    widget->setGraphicsEffect(shadow);
}
