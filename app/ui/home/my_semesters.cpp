/*
 * The "My Semester's" page: a paged list of the signed-in user's subscriptions, each shown as a
 * year card for its semester and department, under a busy veil that follows the home provider's
 * loading state. The route is registered during static initialisation so the screen factory can
 * build the page by name. redraw() runs on every HomeProvider::changed and rebuilds the cards only
 * when administrator status differs from the status they were drawn for. A card's delete action
 * runs deleteSubscription(), which waits for the provider and then refreshes the list.
 */
#include "ui/home/my_semesters.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "core/home/home_provider.h"
#include "core/models/department.h"
#include "core/models/semester.h"
#include "core/services/shared_preferences_services.h"
#include "ui/home/catalogue_screen.h"
#include "ui/home/home_routes.h"
#include "ui/home/year_card.h"
#include "ui/navigation/screen_factory.h"
#include "ui/widgets/busy_veil.h"
#include "ui/widgets/no_data_widget.h"
#include "ui/widgets/paged_list.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The value is kept only so the registration call runs before main.
const bool registered = ScreenFactory::registerRoute(
    HomeRoutes::mySemestersName(), [](const Route &) { return new MySemesters; }, u"My Semester's"_s);
} // namespace

// m_drawnAdmin starts at the current status, so the first redraw() does not rebuild the cards.
MySemesters::MySemesters(QWidget *parent) : QWidget(parent), m_drawnAdmin(AuthController::isAdminUser())
{
    setObjectName(u"MySemesters"_s);
    setProperty("role", u"page"_s);
    setAttribute(Qt::WA_StyledBackground);
    // The uid is read once, when the page is built; every later page is requested with this same
    // uid.
    const QString uid = SharedPreferencesServices::uid();
    auto *model = new PagedRecords<Subscription>(
        [uid](qint64 page) {
            // Each page joins semesters and departments, so a subscription arrives with its
            // semester and department records attached.
            return Subscription{}.list(
                page, kPageSize, Json{{"userId", uid.toStdString()}},
                {Joint{u"semesters"_s, u"semesters.id"_s, u"subscriptions.semester_id"_s},
                 Joint{u"departments"_s, u"departments.id"_s, u"semesters.department_id"_s}});
        },
        PagedListModel::EmptyPage::AddsNothing);
    m_list = PagedList::of<Subscription>(
        model,
        [this](const Subscription &subscription) {
            // A subscription whose semester or department did not come along shows an empty one.
            const Semester semester =
                subscription.semesters().isEmpty() ? Semester() : subscription.semesters().constFirst();
            const Department department =
                subscription.departments().isEmpty() ? Department() : subscription.departments().constFirst();
            // Each card's delete action captures its own subscription by value and runs as a
            // detached task.
            return new YearCard(semester, department, [this, subscription] {
                DetachedTask::start(deleteSubscription(subscription), u"Deleting a subscription"_s);
            });
        },
        new NoDataWidget(NoDataWidget::Kind::MySemesters));
    m_list->setRowHeight(YearCard::kHeight);
    m_list->setHeader(CatalogueScreen::makeHeader(u"My Semester's"_s, QString()));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_list);

    m_veil = new BusyVeil(this);
    if (HomeProvider *home = HomeProvider::of())
        connect(home, &HomeProvider::changed, this, &MySemesters::redraw);
    redraw();
}

void MySemesters::redraw()
{
    const HomeProvider *home = HomeProvider::of();
    // Without a provider the veil is never busy.
    m_veil->setBusy(home && home->loading());
    const bool admin = AuthController::isAdminUser();
    // Any other provider change only moves the veil; the cards are rebuilt when the administrator
    // status has flipped since they were last drawn.
    if (admin != m_drawnAdmin) {
        m_drawnAdmin = admin;
        m_list->rebuildCards();
    }
}

QCoro::Task<void> MySemesters::deleteSubscription(Subscription subscription)
{
    HomeProvider *home = HomeProvider::of();
    // Without a home provider there is nothing to delete through, and the list is left as it is.
    if (!home)
        co_return;
    // The page may be closed while the delete is awaited, so self is checked before m_list is
    // touched.
    QPointer<MySemesters> self(this);
    co_await home->delete_(subscription);
    // Confirmed or not, the list starts again from page 1.
    if (self)
        self->m_list->refresh();
}
