/*
 * Lists payments twenty a page, each as a TransactionCard, under a route registered when the file
 * loads. Every page request calls filter again, so the scope follows whoever is signed in at that
 * moment: an administrator gets every payment and a student only their own. An empty page ends the
 * list, and an empty result shows the transactions no-data widget.
 */
#include "ui/admin/transactions_screen.h"

#include "core/auth/auth_controller.h"
#include "core/models/q_transaction.h"
#include "core/services/shared_preferences_services.h"
#include "ui/admin/admin_routes.h"
#include "ui/admin/transaction_card.h"
#include "ui/navigation/screen_factory.h"
#include "ui/widgets/no_data_widget.h"
#include "ui/widgets/paged_list.h"

using namespace Qt::StringLiterals;

namespace {

// Registration runs during static initialisation; the flag is kept only to make that happen.
const bool registered = ScreenFactory::registerRoute(
    AdminRoutes::transactionsName(), [](const Route &) { return new TransactionsScreen; }, u"Transactions"_s);

PagedList *transactionsList()
{
    auto *model = new PagedRecords<QTransaction>(
        [](qint64 page) {
            // filter is built again for each page rather than once per screen.
            return QTransaction{}.list(page, TransactionsScreen::kPageSize, TransactionsScreen::filter());
        },
        PagedListModel::EmptyPage::EndsList);
    return PagedList::of<QTransaction>(
        model, [](const QTransaction &transaction) { return new TransactionCard(transaction); },
        new NoDataWidget(NoDataWidget::Kind::Transactions));
}

} // namespace

TransactionsScreen::TransactionsScreen(QWidget *parent)
    : AdminListScreen(
        u"Transactions"_s, transactionsList(),
        [] { return TransactionCard(QTransaction()).sizeHint().height(); }, parent)
{
    setObjectName(u"TransactionsScreen"_s);
}

Json TransactionsScreen::filter()
{
    if (AuthController::isAdminUser())
        return Json::object();
    // The key here is student_id, while the subscriptions list filters on userId.
    return Json{{"student_id", SharedPreferencesServices::uid().toStdString()}};
}
