/*
 * Holds the frame shared by the catalogue pages. The constructor stacks the top bar. A subclass
 * then appends its list with setList and, if it needs one, a bottom bar with setBottomBar, in that
 * order. The floating add button is a child of the page but sits outside the layout:
 * placeAddButton moves it over the list's bottom-right corner on every resize, show and redraw.
 * redraw runs on each HomeProvider change, on setAddAction and when the page is shown again. It
 * decides whether the add button shows, reserves room under the list, and rebuilds the cards only
 * when the administrator flag has changed.
 */
#include "ui/home/catalogue_screen.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "core/home/home_provider.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/my_text.h"
#include "ui/theme/top_bar.h"
#include "ui/widgets/paged_list.h"

#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kFabSize = 56;
constexpr int kFabMargin = 20;
} // namespace

CatalogueScreen::CatalogueScreen(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_topBar(new TopBar(title))
    , m_column(new QVBoxLayout(this))
    , m_add(new QPushButton(this))
{
    // The role property lets the stylesheet pick this page out, and WA_StyledBackground makes a
    // plain QWidget paint its stylesheet background.
    setProperty("role", u"page"_s);
    setAttribute(Qt::WA_StyledBackground);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(m_topBar);

    m_add->setObjectName(u"addButton"_s);
    m_add->setProperty("variant", u"fab"_s);
    m_add->setIcon(QIcon(u":/quenlo/widgets/plus.svg"_s));
    m_add->setToolTip(u"Add"_s);
    m_add->setCursor(Qt::PointingHandCursor);
    // Stays hidden until redraw finds an administrator and an add form.
    m_add->hide();
    connect(m_add, &QPushButton::clicked, this, [this] {
        // The route is built fresh on each click, so it carries the page's current data.
        if (m_addForm)
            openForm(m_addForm(), m_addAfterSave);
    });

    // Without a provider the page never redraws on catalogue changes.
    if (HomeProvider *home = HomeProvider::of())
        connect(home, &HomeProvider::changed, this, &CatalogueScreen::redraw);
}

QWidget *CatalogueScreen::makeHeader(const QString &title, const QString &caption, QVBoxLayout **column)
{
    auto *header = new QWidget;
    header->setObjectName(u"pageHeader"_s);
    auto *layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(6);
    QLabel *heading =
        MyText::title(title, {.size = 28, .width = QFont::Light, .color = QColor(0x11, 0x18, 0x27)});
    heading->setObjectName(u"pageTitle"_s);
    heading->setWordWrap(true);
    QLabel *description = MyText::captions(caption, {.size = 13, .color = QColor(0x6B, 0x72, 0x80)});
    description->setObjectName(u"pageCaption"_s);
    description->setWordWrap(true);
    layout->addWidget(heading);
    layout->addWidget(description);
    // Only once it has a parent: shown before, the label would open as a window of its own.
    description->setVisible(!caption.isEmpty());
    // The layout is handed back so a caller can add more widgets under the caption.
    if (column)
        *column = layout;
    return header;
}

void CatalogueScreen::setList(PagedList *list)
{
    m_list = list;
    // Stretch 1 gives the list all the height left over. Raising the button keeps it drawn above
    // the list, which was added after the button was made.
    m_column->addWidget(list, 1);
    m_add->raise();
}

void CatalogueScreen::setBottomBar(QWidget *bar)
{
    m_column->addWidget(bar);
}

void CatalogueScreen::setAddAction(std::function<Route()> form, std::function<void()> afterSave)
{
    m_addForm = std::move(form);
    m_addAfterSave = std::move(afterSave);
    // Redraws at once so the button reflects the new action.
    redraw();
}

void CatalogueScreen::openForm(Route form, std::function<void()> afterSave)
{
    DetachedTask::start(runForm(std::move(form), std::move(afterSave)), u"Opening the content form"_s);
}

QCoro::Task<void> CatalogueScreen::runForm(Route form, std::function<void()> afterSave)
{
    // The page can be destroyed while the form is open; after the await only this guard tells.
    QPointer<CatalogueScreen> self(this);
    const QVariant saved = co_await WRouterPP::push(this, form);
    if (!self)
        co_return;
    // The form's result is read as a bool; only a true result, meaning a save, runs afterSave.
    if (saved.toBool() && afterSave)
        afterSave();
}

void CatalogueScreen::redraw()
{
    const bool admin = AuthController::isAdminUser();
    // The button shows only when the user is an administrator and a form factory is set.
    m_add->setVisible(admin && m_addForm);
    if (m_list) {
        // isVisibleTo(this) ignores whether the page itself is shown. With the button showing, the
        // inset is 56 + 20 = 76 px, so the last cards can scroll clear of it.
        m_list->setBottomInset(m_add->isVisibleTo(this) ? kFabSize + kFabMargin : 0);
        // The cards read the flag when built; only a change of it needs them again.
        if (m_drawnAdmin && *m_drawnAdmin != admin)
            m_list->rebuildCards();
    }
    // On the first redraw the optional is empty, so nothing is rebuilt; this only records the flag
    // for later comparison.
    m_drawnAdmin = admin;
    placeAddButton();
}

void CatalogueScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeAddButton();
}

void CatalogueScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Coming back to the page (a screen above it closed) draws it again.
    if (m_drawnAdmin)
        redraw();
    placeAddButton();
}

void CatalogueScreen::placeAddButton()
{
    if (!m_list)
        return;
    const QRect area = m_list->geometry();
    // Puts the button's top-left corner 76 px left of and above the list's bottom-right pixel. For
    // a list ending at (399, 699), that is (323, 623).
    m_add->move(area.right() - kFabSize - kFabMargin, area.bottom() - kFabSize - kFabMargin);
    m_add->raise();
}
