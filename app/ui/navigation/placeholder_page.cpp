/*
 * Lays out a top bar carrying the title over a grey centred heading that repeats it. Equal
 * stretches above and below keep the heading in the vertical middle of the page.
 */
#include "ui/navigation/placeholder_page.h"

#include "ui/theme/my_text.h"
#include "ui/theme/top_bar.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PlaceholderPage::PlaceholderPage(const QString &title, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"placeholder"_s);
    setProperty("role", u"page"_s);
    // Without this attribute a stylesheet background for the page role would not be painted on a
    // plain QWidget.
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TopBar(title, true, this));
    auto *heading =
        MyText::title(title, {.size = 20, .color = QColor(0x9A, 0xA5, 0xAE), .align = Qt::AlignCenter});
    column->addStretch();
    column->addWidget(heading);
    column->addStretch();
}
