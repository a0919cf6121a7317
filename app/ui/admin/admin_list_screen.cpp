/*
 * Builds the shared frame of the read-only administration lists and keeps its busy layer in step
 * with the catalogue state holder's loading flag. The constructor stacks a title-less top bar and
 * the paged list with its heading, and subclasses may append a bar below through addBottomBar.
 * redraw runs once at construction and again on each change signal from the holder.
 */
#include "ui/admin/admin_list_screen.h"

#include "core/auth/admin_flag.h"
#include "core/home/home_provider.h"
#include "ui/home/catalogue_screen.h"
#include "ui/theme/top_bar.h"
#include "ui/widgets/busy_veil.h"
#include "ui/widgets/paged_list.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AdminListScreen::AdminListScreen(const QString &heading, PagedList *list, std::function<int()> rowHeight,
                                 QWidget *parent)
    : QWidget(parent)
    , m_list(list)
    , m_column(new QVBoxLayout(this))
    , m_veil(new BusyVeil(this))
{
    setProperty("role", u"page"_s);
    setAttribute(Qt::WA_StyledBackground);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(new TopBar(QString()));
    m_list->setHeader(CatalogueScreen::makeHeader(heading, QString()));
    m_column->addWidget(m_list, 1);
    // The flag value is ignored; rowHeight is asked again because the card's height depends on the
    // flag it reads itself.
    AdminFlag::follow(this,
                      [this, rowHeight = std::move(rowHeight)](bool) { m_list->setRowHeight(rowHeight()); });
    // Without a holder no signal is connected, but the redraw below still runs once and leaves the
    // veil off.
    if (HomeProvider *home = HomeProvider::of())
        connect(home, &HomeProvider::changed, this, &AdminListScreen::redraw);
    redraw();
}

void AdminListScreen::addBottomBar(QWidget *bar)
{
    m_column->addWidget(bar);
}

void AdminListScreen::redraw()
{
    const HomeProvider *home = HomeProvider::of();
    // Busy only when a holder exists and reports loading.
    m_veil->setBusy(home && home->loading());
}
