/*
 * Lists every download the home provider holds as DownloadCard rows in a scrolling column under a
 * title. redraw throws away all cards and builds new ones from the provider's list; it runs at
 * construction, on each show, and on the provider's changed signal when a provider existed at
 * construction.
 */
#include "ui/library/downloads.h"

#include "core/home/home_provider.h"
#include "ui/home/home_routes.h"
#include "ui/library/download_card.h"
#include "ui/navigation/screen_factory.h"
#include "ui/theme/my_text.h"

#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const bool registered = ScreenFactory::registerRoute(
    HomeRoutes::downloadsName(), [](const Route &) { return new Downloads; }, u"Downloads"_s);
} // namespace

Downloads::Downloads(QWidget *parent) : QWidget(parent), m_cards(new QVBoxLayout)
{
    setObjectName(u"Downloads"_s);
    setProperty("role", u"page"_s);
    setAttribute(Qt::WA_StyledBackground);

    auto *content = new QWidget;
    content->setObjectName(u"downloadsContent"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto *title =
        MyText::title(u"Downloads"_s, {.size = 28, .width = QFont::Light, .color = QColor(0x11, 0x18, 0x27)});
    title->setObjectName(u"downloadsTitle"_s);
    column->addWidget(title);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(12);
    column->addLayout(m_cards);
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"downloadsScroll"_s);
    // A resizable widget keeps the content as wide as the viewport, and with the horizontal bar
    // off there is no sideways scrolling; the cleared fills let the page's styled background show
    // through.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);

    if (HomeProvider *home = HomeProvider::of())
        connect(home, &HomeProvider::changed, this, &Downloads::redraw);
    redraw();
}

QList<DownloadCard *> Downloads::cards() const
{
    QList<DownloadCard *> shown;
    // A layout item whose widget is not a DownloadCard is skipped.
    for (int i = 0; i < m_cards->count(); ++i)
        if (auto *card = qobject_cast<DownloadCard *>(m_cards->itemAt(i)->widget()))
            shown.append(card);
    return shown;
}

void Downloads::showEvent(QShowEvent *event)
{
    // Downloads finished on other pages since this one was last drawn appear when it comes back.
    redraw();
    QWidget::showEvent(event);
}

void Downloads::redraw()
{
    const HomeProvider *home = HomeProvider::of();
    // Without a provider the list is empty, so a redraw clears every card.
    const QList<DownloadModel> downloads = home ? home->downloads() : QList<DownloadModel>();
    // Cards go later: the one whose delete button started this redraw is still in its click handler.
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        if (QWidget *card = item->widget()) {
            // Hiding takes the card out of view at once, before deleteLater frees it; deleting the
            // QLayoutItem frees only the wrapper, not the widget.
            card->hide();
            card->deleteLater();
        }
        delete item;
    }
    for (const DownloadModel &download : downloads)
        m_cards->addWidget(new DownloadCard(download));
}
