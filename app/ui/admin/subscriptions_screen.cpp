/*
 * Lists semester subscriptions three a page under a route registered when the file loads, with a
 * bottom bar that opens the transactions list. Each page request builds its filter from the
 * sign-in state, then asks for subscriptions joined with their users, semesters and departments;
 * each record becomes a SubCard. A pull-to-refresh reloads this list and also starts a background
 * reload of the catalogue state holder's own subscriptions.
 */
#include "ui/admin/subscriptions_screen.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "core/home/home_provider.h"
#include "core/models/subscription.h"
#include "core/models/user_model.h"
#include "core/services/shared_preferences_services.h"
#include "ui/admin/admin_routes.h"
#include "ui/home/sub_card.h"
#include "ui/navigation/screen_factory.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/widgets/no_data_widget.h"
#include "ui/widgets/paged_list.h"

#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Registration runs during static initialisation of this file; the flag is kept only to make that
// happen.
const bool registered = ScreenFactory::registerRoute(
    AdminRoutes::subscriptionsName(), [](const Route &) { return new SubscriptionsScreen; },
    u"Subscriptions"_s);

PagedList *subscriptionsList()
{
    // The model calls this lambda with each page number to fetch; an empty page ends the list.
    auto *model = new PagedRecords<Subscription>(
        [](qint64 page) {
            // The filter is read at each page, so a sign-in meanwhile lists the right user's.
            const Json filter = AuthController::isAdminUser()
                ? Json::object()
                : Json{{"userId", SharedPreferencesServices::uid().toStdString()}};
            // The joins link subscriptions to users by userId and to semesters by semester_id,
            // then semesters to departments by department_id, so a card can show the subscriber,
            // semester and department together.
            return Subscription{}.list(
                page, SubscriptionsScreen::kPageSize, filter,
                {Joint{u"users"_s, u"users.id"_s, u"subscriptions.userId"_s},
                 Joint{u"semesters"_s, u"semesters.id"_s, u"subscriptions.semester_id"_s},
                 Joint{u"departments"_s, u"departments.id"_s, u"semesters.department_id"_s}});
        },
        PagedListModel::EmptyPage::EndsList);
    // Each subscription gets its own SubCard; an empty result shows the no-data widget of the
    // departments kind.
    return PagedList::of<Subscription>(
        model, [](const Subscription &subscription) { return new SubCard(subscription); },
        new NoDataWidget(NoDataWidget::Kind::Departments));
}

} // namespace

// The row height is measured on a SubCard built from a default Subscription, and measured again
// whenever the administrator flag changes, since the card shows the subscriber only for
// administrators.
SubscriptionsScreen::SubscriptionsScreen(QWidget *parent)
    : AdminListScreen(
        u"Subscriptions"_s, subscriptionsList(), [] { return SubCard(Subscription()).sizeHint().height(); },
        parent)
    , m_transactions(new QPushButton(u"Transactions History"_s))
{
    setObjectName(u"SubscriptionsScreen"_s);
    m_transactions->setObjectName(u"transactionsHistory"_s);
    m_transactions->setCursor(Qt::PointingHandCursor);
    m_transactions->setMinimumHeight(48);
    m_transactions->setStyleSheet(
        u"QPushButton { background: #FFB300; color: #111111; border: none; border-radius: 8px;"
        u" font-size: 16px; font-weight: 700; }"
        u"QPushButton:hover { background: #FFC233; } QPushButton:focus { border: 2px solid #3070C5; }"_s);
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 8, 16, 12);
    row->addWidget(m_transactions);
    addBottomBar(bar);
    // Opens the transactions list by route name on top of this screen.
    connect(m_transactions, &QPushButton::clicked, this,
            [this] { WRouterPP::push(this, Route(AdminRoutes::transactionsName())); });
    // A pull also refreshes the catalogue state holder's own subscriptions.
    connect(list(), &PagedList::refreshed, this, [] {
        // Without a holder the pull only reloads this list.
        if (HomeProvider *home = HomeProvider::of())
            DetachedTask::start(home->loadSubscriptions(), u"Reloading the subscriptions"_s);
    });
}
