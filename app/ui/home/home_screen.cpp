/*
 * Runs the signed-in shell: a pager that holds only the page in view, a bottom bar of checkable
 * buttons in one exclusive group, and a top bar that gains an add-banner button, with a floating
 * add-course button beside it, while the user is an administrator. Button clicks, mouse drags
 * through DragSwipe and sideways touchpad wheels all go through setPage, which builds the new
 * page, swaps it in and deletes the old one. The first show starts the catalogue load from
 * HomeProvider, and once the home page's pictures have settled, one log line reports the counts.
 */
#include "ui/home/home_screen.h"

#include "core/async/detached_task.h"
#include "core/auth/admin_flag.h"
#include "core/home/home_provider.h"
#include "core/log.h"
#include "ui/home/home_page.h"
#include "ui/home/home_routes.h"
#include "ui/navigation/router_view.h"
#include "ui/navigation/screen_factory.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/app_logo.h"
#include "ui/widgets/drag_swipe.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIcon>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// Registering during static initialisation lets the router create the shell for the home route;
// the flag itself is never read.
const bool registered = ScreenFactory::registerRoute(
    Route::homeName(), [](const Route &) { return new HomeScreen; }, u"Home"_s);

struct ShellPage
{
    QString label;
    QString icon;
    QString route; // empty: the home page itself
};

const ShellPage &pageInfo(int index)
{
    // Built on the first call; the order here is both the order of the bottom bar buttons and the
    // page index setPage uses.
    static const ShellPage pages[HomeScreen::kPageCount] = {
        {u"Home"_s, u":/quenlo/widgets/home.svg"_s, QString()},
        {u"My Courses"_s, u":/quenlo/widgets/presenter.svg"_s, HomeRoutes::mySemestersName()},
        {u"Notification"_s, u":/quenlo/widgets/bell.svg"_s, HomeRoutes::notificationsName()},
        {u"Downloads"_s, u":/quenlo/widgets/download.svg"_s, HomeRoutes::downloadsName()},
        {u"Settings"_s, u":/quenlo/widgets/settings.svg"_s, HomeRoutes::settingsName()},
    };
    // The index is clamped into 0..kPageCount-1, so an out-of-range index gives the first or last
    // entry instead of reading past the array; 7, for example, gives Settings.
    return pages[qBound(0, index, HomeScreen::kPageCount - 1)];
}

// A page whose screen is not part of this build: its title over an empty page.
QWidget *emptyPage(const QString &title)
{
    auto *page = new QWidget;
    page->setProperty("role", u"page"_s);
    page->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->addWidget(MyText::title(title, {.size = 22}));
    column->addStretch(1);
    return page;
}

// Starts a screen whose closing is only of interest for what it hands back.
QCoro::Task<void> openContentForm(QPointer<QWidget> context, Route route, bool reloadAfterSave)
{
    // Waits until the pushed form closes; a true result means it saved, and only then, and only
    // when the caller asked, is the catalogue reloaded through HomeProvider::init.
    const QVariant saved = co_await WRouterPP::push(context, route);
    // The add-banner button passes true and the add-course button false, so only a saved banner
    // triggers a reload here.
    if (reloadAfterSave && saved.toBool())
        if (HomeProvider *home = HomeProvider::of())
            co_await home->init();
}

} // namespace

HomeScreen::HomeScreen(QWidget *parent)
    : QWidget(parent)
    , m_pager(new QStackedWidget)
    , m_swipe(new DragSwipe(m_pager))
    , m_items(new QButtonGroup(this))
{
    setObjectName(u"HomeScreen"_s);
    setProperty("role", u"page"_s);
    setAttribute(Qt::WA_StyledBackground);
    RouterView::setBackRefused(this);

    auto *appBar = new QWidget;
    appBar->setProperty("role", u"topBar"_s);
    appBar->setAttribute(Qt::WA_StyledBackground);
    auto *barRow = new QHBoxLayout(appBar);
    barRow->setContentsMargins(16, 0, 8, 0);
    barRow->addWidget(new AppLogo(32), 0, Qt::AlignVCenter);
    barRow->addStretch(1);
    m_barRow = barRow;

    m_pager->setObjectName(u"homePager"_s);
    m_pager->installEventFilter(this);
    // The swipe direction is added to the current index, and setPage ignores anything outside
    // 0..4, so swiping past the first or last page does nothing.
    connect(m_swipe, &DragSwipe::swiped, this, [this](int direction) { setPage(m_selected + direction); });

    auto *bottom = new QWidget;
    bottom->setObjectName(u"bottomNav"_s);
    bottom->setProperty("role", u"bottomNav"_s);
    bottom->setAttribute(Qt::WA_StyledBackground);
    auto *bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(4, 4, 4, 4);
    bottomRow->setSpacing(0);
    for (int i = 0; i < kPageCount; ++i) {
        auto *item = new QToolButton;
        item->setText(pageLabel(i));
        item->setIcon(QIcon(pageInfo(i).icon));
        item->setIconSize(QSize(22, 22));
        item->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        item->setCheckable(true);
        item->setCursor(Qt::PointingHandCursor);
        item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Each button's id in the group is its page index, which idClicked hands straight to
        // setPage.
        m_items->addButton(item, i);
        m_nav.append(item);
        bottomRow->addWidget(item);
    }
    m_items->setExclusive(true);
    connect(m_items, &QButtonGroup::idClicked, this, &HomeScreen::setPage);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(appBar);
    column->addWidget(m_pager, 1);
    column->addWidget(bottom);

    // Set to -1 so that setPage(0) is not skipped as the page already selected; with the member's
    // default of 0 the first call would return at once and leave the pager empty.
    m_selected = -1;
    setPage(0);
    // At start-up the user record, and with it the flag, arrives after this screen is built.
    AdminFlag::follow(this, [this](bool admin) { showAdminControls(admin); });
}

void HomeScreen::showAdminControls(bool admin)
{
    // Losing administrator rights deletes both buttons and nulls the pointers, so placeFab and
    // setPage skip them, and a later true builds them again.
    if (!admin) {
        delete m_addBanner;
        m_addBanner = nullptr;
        delete m_addCourse;
        m_addCourse = nullptr;
        return;
    }
    // Each button is built only while its pointer is null, so repeated true notifications add no
    // duplicates.
    if (!m_addBanner) {
        m_addBanner = new QToolButton;
        m_addBanner->setObjectName(u"addBanner"_s);
        m_addBanner->setIcon(QIcon(u":/quenlo/widgets/plus.svg"_s));
        m_addBanner->setIconSize(QSize(24, 24));
        m_addBanner->setToolTip(u"Add a banner"_s);
        m_barRow->addWidget(m_addBanner);
        m_addBanner->show();
        connect(m_addBanner, &QToolButton::clicked, this, [this] {
            DetachedTask::start(openContentForm(this, HomeRoutes::contentForm(DataType::Banner), true),
                                u"Adding a banner"_s);
        });
    }
    if (!m_addCourse) {
        // This button is a child of the shell rather than of a layout, so it floats over the pager
        // and placeFab has to position it by hand.
        m_addCourse = new QPushButton(this);
        m_addCourse->setObjectName(u"addCourse"_s);
        m_addCourse->setProperty("variant", u"fab"_s);
        m_addCourse->setIcon(QIcon(u":/quenlo/widgets/plus.svg"_s));
        m_addCourse->setToolTip(u"Add a course"_s);
        connect(m_addCourse, &QPushButton::clicked, this, [this] {
            DetachedTask::start(openContentForm(this, HomeRoutes::contentForm(DataType::Course), false),
                                u"Adding a course"_s);
        });
        placeFab();
        m_addCourse->show();
    }
}

QString HomeScreen::pageLabel(int index)
{
    return pageInfo(index).label;
}

QToolButton *HomeScreen::navItem(int index) const
{
    return index >= 0 && index < m_nav.size() ? m_nav[index] : nullptr;
}

QWidget *HomeScreen::currentPage() const
{
    return m_pager->currentWidget();
}

QWidget *HomeScreen::buildPage(int index)
{
    if (index == 0)
        return new HomePage;
    const ShellPage &info = pageInfo(index);
    if (ScreenFactory::isRegistered(info.route))
        return ScreenFactory::create(Route(info.route));
    return emptyPage(info.label);
}

void HomeScreen::setPage(int index)
{
    if (index < 0 || index >= kPageCount || index == m_selected)
        return;
    // Only the page in view exists; returning to a page builds it afresh.
    QWidget *previous = m_pager->currentWidget();
    // The new page is added and shown before the old one is removed, so the pager is never left
    // without a current widget; deleteLater lets the old page finish any event it is still
    // handling.
    QWidget *page = buildPage(index);
    m_pager->addWidget(page);
    m_pager->setCurrentWidget(page);
    if (previous) {
        m_pager->removeWidget(previous);
        previous->deleteLater();
    }
    m_selected = index;
    // Checking the button in code keeps the bottom bar in step when a swipe or wheel changed the
    // page; the exclusive group unchecks the others.
    m_nav[index]->setChecked(true);
    // Raised again so the floating button stays above the pager after the page change.
    if (m_addCourse)
        m_addCourse->raise();
    Q_EMIT pageChanged(index);
}

void HomeScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The button is placed on every show because the pager's geometry is only final after layout;
    // the load itself starts only on the first show.
    placeFab();
    if (m_shown)
        return;
    m_shown = true;
    DetachedTask::start(loadCatalogue(), u"Loading the catalogue"_s);
}

QCoro::Task<void> HomeScreen::loadCatalogue()
{
    HomeProvider *home = HomeProvider::of();
    if (!home)
        co_return;
    // The screen may be destroyed while init is awaited; the QPointer turns that case into a null
    // check instead of a call on a deleted object.
    QPointer<HomeScreen> self(this);
    co_await home->init();
    if (self)
        self->reportLoaded();
}

void HomeScreen::reportLoaded()
{
    // One line in development builds once the first page is complete, pictures
    // included: start-up and memory measurements wait for it.
    auto *page = qobject_cast<HomePage *>(currentPage());
    // Only a HomePage reports, and only once; if another page is in view when the load ends,
    // nothing is logged.
    if (!page || m_loadReported)
        return;
    auto report = [this, page] {
        // The checks are repeated inside because picturesSettled may fire more than once; the flag
        // keeps the log line single, and pending pictures wait for a later signal.
        if (m_loadReported || page->picturesPending())
            return;
        m_loadReported = true;
        const HomeProvider *home = HomeProvider::of();
        Log::info(
            u"Home page loaded: %1 courses, %2 banners, %3 pictures"_s.arg(home ? home->courses().size() : 0)
                .arg(home ? home->banners().size() : 0)
                .arg(page->pictureCount()));
    };
    if (page->picturesPending())
        connect(page, &HomePage::picturesSettled, this, report);
    else
        report();
}

void HomeScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFab();
}

void HomeScreen::placeFab()
{
    if (!m_addCourse)
        return;
    const QRect pager = m_pager->geometry();
    // The top-left corner is set 76 px in from the pager's right and bottom edges; for a pager
    // from 0,56 to 399,699 the button moves to 323,623.
    m_addCourse->move(pager.right() - 56 - 20, pager.bottom() - 56 - 20);
    m_addCourse->raise();
}

bool HomeScreen::eventFilter(QObject *watched, QEvent *event)
{
    // A sideways swipe on a touchpad turns the page.
    if (watched == m_pager && event->type() == QEvent::Wheel) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        // Counts only a mostly horizontal movement, more than twice the vertical part and at least
        // 120; for example x -150, y 40 turns to the next page, while x 100 does nothing.
        if (std::abs(delta.x()) > 2 * std::abs(delta.y()) && std::abs(delta.x()) >= 120) {
            setPage(m_selected + (delta.x() < 0 ? 1 : -1));
            // The wheel event is swallowed so the page does not also scroll.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
