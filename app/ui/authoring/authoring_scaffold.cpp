/*
 * Static helpers that assemble the authoring screens' shared frame. build() stacks a top bar, a
 * scroll area and a bottom bar on the screen and returns the inner column that callers fill. The
 * column and the bottom bar are both centred at up to kColumnMaxWidth. The other helpers make a
 * heading, a titled row with a control at its right, and a styled remove button.
 */
#include "ui/authoring/authoring_scaffold.h"

#include "ui/theme/my_text.h"
#include "ui/theme/top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A column of at most kColumnMaxWidth, centred in whatever width it gets.
QWidget *centred(QWidget *inner, const QString &objectName)
{
    // Inner stretch 100 against 1 on each side: the inner widget grows to kColumnMaxWidth and the
    // sides share the rest. A 1000-pixel width gives 760 in the middle and 120 at each side.
    auto *outer = new QWidget;
    outer->setObjectName(objectName);
    auto *row = new QHBoxLayout(outer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    inner->setMaximumWidth(AuthoringScaffold::kColumnMaxWidth);
    row->addStretch(1);
    row->addWidget(inner, 100);
    row->addStretch(1);
    return outer;
}

} // namespace

QVBoxLayout *AuthoringScaffold::build(QWidget *screen, const QString &title, QPushButton *mainButton)
{
    // A plain QWidget paints a stylesheet background only with WA_StyledBackground. The selector
    // uses the screen's object name, so the caller must set that name before calling build().
    screen->setAttribute(Qt::WA_StyledBackground);
    screen->setStyleSheet(u"QWidget#%1 { background: white; }"_s.arg(screen->objectName()));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(12);
    // The page holding the column is white too, so the areas beside the centred column match the
    // screen.
    QWidget *page = centred(content, u"authoringPage"_s);
    page->setStyleSheet(u"QWidget#authoringPage { background: white; }"_s);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page is resized to the viewport, so the centring works at any window width.
    scroll->setWidget(page);

    auto *buttonHolder = new QWidget;
    auto *buttonRow = new QVBoxLayout(buttonHolder);
    buttonRow->setContentsMargins(24, 12, 24, 16);
    mainButton->setProperty("variant", u"filled"_s);
    mainButton->setMinimumHeight(48);
    buttonRow->addWidget(mainButton);
    // The bottom bar uses the same centring, so the main button lines up with the column above it.
    QWidget *bottom = centred(buttonHolder, u"authoringBottomBar"_s);
    bottom->setAttribute(Qt::WA_StyledBackground);
    // The min-width override applies only to buttons inside this bar.
    bottom->setStyleSheet(u"QWidget#authoringBottomBar { background: white; border-top: 1px solid #E5E7EB; }"
                          u" QWidget#authoringBottomBar QPushButton { min-width: 0px; }"_s);

    auto *outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new TopBar(title, true));
    outer->addWidget(scroll, 1);
    outer->addWidget(bottom);
    // Only the content column is handed back; the top bar, scroll area and bottom bar are already
    // owned by screen's layout.
    return column;
}

QWidget *AuthoringScaffold::heading(const QString &text)
{
    return MyText::title(text);
}

QWidget *AuthoringScaffold::labelledRow(const QString &title, const QString &explanation, QWidget *control)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The title and explanation stack take all spare width, so the control keeps its natural size
    // at the right edge.
    texts->addWidget(MyText::subtitle(title));
    QLabel *grey = MyText::captions(explanation);
    grey->setWordWrap(true);
    texts->addWidget(grey);
    line->addLayout(texts, 1);
    line->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

QToolButton *AuthoringScaffold::removeButton(const QString &objectName, const QString &toolTip)
{
    auto *remove = new QToolButton;
    remove->setObjectName(objectName);
    remove->setText(u"✕"_s);
    remove->setToolTip(toolTip);
    // The tooltip doubles as the accessible name, since the button's only text is a symbol.
    remove->setAccessibleName(toolTip);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setStyleSheet(u"QToolButton { color: #E53935; border: none; font-size: 18px; padding: 6px; }"
                          u" QToolButton:hover { background: #FDECEA; border-radius: 16px; }"_s);
    return remove;
}
