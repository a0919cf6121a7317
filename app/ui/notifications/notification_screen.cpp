/*
 * Builds the inbox screen: a PagedList fed by a PagedRecords model whose loader fetches only page
 * 1 through NotificationModel::list, one NotificationCard per record, and a floating add button
 * for administrators. Whenever rows arrive, fitRows measures a throwaway card for each loaded
 * record and gives every row the tallest height. redraw re-reads the administrator flag, updates
 * the button and the list's bottom inset, and refreshes the list. It runs on
 * HomeProvider::changed, after a deletion, when the form closes and on every later show. The two
 * coroutines guard the screen with a QPointer across their awaits, and m_formOpen stops showEvent
 * from refreshing while the form is on top.
 */
#include "ui/notifications/notification_screen.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "core/home/home_provider.h"
#include "core/log.h"
#include "ui/home/catalogue_screen.h"
#include "ui/home/home_routes.h"
#include "ui/navigation/screen_factory.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/notifications/notification_card.h"
#include "ui/widgets/no_data_widget.h"
#include "ui/widgets/paged_list.h"

#include <QIcon>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// The call runs during static initialisation of this file, so the route can be built before any
// screen asks for it.
const bool registered = ScreenFactory::registerRoute(
    HomeRoutes::notificationsName(), [](const Route &) { return new NotificationScreen; },
    u"Notifications"_s);

// Side of the square add button and its gap from the left and bottom edges; together they give the
// 76 px bottom inset the list keeps free for administrators.
constexpr int kFabSize = 56;
constexpr int kFabMargin = 20;

} // namespace

NotificationScreen::NotificationScreen(QWidget *parent) : QWidget(parent), m_add(new QPushButton(this))
{
    setObjectName(u"NotificationScreen"_s);
    setProperty("role", u"page"_s);
    setAttribute(Qt::WA_StyledBackground);

    // Only the first page is ever shown: whatever lies beyond it stays on the service.
    auto *model = new PagedRecords<NotificationModel>(
        [](qint64 page) -> QCoro::Task<PaginateRespModel<NotificationModel>> {
            // A page beyond the first returns no records, carries its own page number, and never
            // calls the service.
            if (page > 1) {
                PaginateRespModel<NotificationModel> none;
                none.currentPage = page;
                co_return none;
            }
            // A page that failed or could not be read lists as empty: "No Notifications".
            PaginateRespModel<NotificationModel> answer;
            // Only std::exception is caught; after a failure the warning is logged and answer
            // stays default-constructed.
            try {
                QCoro::Task<PaginateRespModel<NotificationModel>> first =
                    NotificationModel{}.list(1, kPageSize);
                answer = co_await first;
            } catch (const std::exception &error) {
                Log::warning(u"The announcements could not be listed: "_s + QString::fromUtf8(error.what()));
            }
            // A currentPage of 0, as a default-constructed answer carries, is replaced by an empty
            // page numbered 1.
            if (answer.currentPage == 0) {
                answer = {};
                answer.currentPage = 1;
            }
            co_return answer;
        },
        PagedListModel::EmptyPage::EndsList);
    m_list = PagedList::of<NotificationModel>(
        model,
        [this](const NotificationModel &record) {
            // The record is captured by value, so the deletion uses the record as it was when the
            // card was built.
            return new NotificationCard(
                record, [](const NotificationModel &) {},
                [this, record] { DetachedTask::start(remove(record), u"Deleting an announcement"_s); });
        },
        new NoDataWidget(emptyText(), QString()));
    m_list->setSpacing(kSpacing);
    m_list->setHeader(CatalogueScreen::makeHeader(u"Notifications"_s, QString()));
    // Resetting the fitted width forces fitRows to measure again even at an unchanged width,
    // because the new rows may need a different height.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] {
        m_fittedWidth = -1;
        fitRows();
    });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_list);

    m_add->setObjectName(u"addButton"_s);
    m_add->setProperty("variant", u"fab"_s);
    m_add->setStyleSheet(
        u"QPushButton { background: #111111; } QPushButton:hover { background: #2B2B2B; }"_s);
    m_add->setIcon(QIcon(u":/quenlo/notifications/bell_plus.svg"_s));
    m_add->setIconSize(QSize(26, 26));
    m_add->setToolTip(u"New announcement"_s);
    m_add->setAccessibleName(u"New announcement"_s);
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->hide();
    connect(m_add, &QPushButton::clicked, this,
            [this] { DetachedTask::start(addAnnouncement(), u"Opening the announcement form"_s); });

    // When HomeProvider::of returns null, no change signal is followed.
    if (HomeProvider *home = HomeProvider::of())
        connect(home, &HomeProvider::changed, this, &NotificationScreen::redraw);
    // Unlike redraw, this sets the button and inset without calling refresh, since the list
    // fetches its first page itself.
    m_drawnAdmin = AuthController::isAdminUser();
    m_add->setVisible(*m_drawnAdmin);
    m_list->setBottomInset(*m_drawnAdmin ? kFabSize + kFabMargin : 0);
}

QString NotificationScreen::emptyText()
{
    return u"No Notifications"_s;
}

// The cast drops any widget from builtCards that is not a NotificationCard; the list order is
// kept.
QList<NotificationCard *> NotificationScreen::cards() const
{
    QList<NotificationCard *> cards;
    for (QWidget *widget : m_list->builtCards())
        if (auto *card = qobject_cast<NotificationCard *>(widget))
            cards.append(card);
    return cards;
}

void NotificationScreen::redraw()
{
    const bool admin = AuthController::isAdminUser();
    m_add->setVisible(admin);
    m_list->setBottomInset(admin ? kFabSize + kFabMargin : 0);
    m_drawnAdmin = admin;
    // Placing runs after the visibility change, so the button is positioned and raised whenever it
    // is shown.
    placeAddButton();
    // Each redraw lists again; the cards read the administrator flag as they are built.
    m_list->refresh();
}

void NotificationScreen::fitRows()
{
    // The static_cast holds because the constructor gave m_list a PagedRecords<NotificationModel>
    // model.
    auto *model = static_cast<PagedRecords<NotificationModel> *>(m_list->model());
    // The width cards get inside the list margins, at least 1. For example, with a margin of 12, a
    // 400 px viewport measures cards at 376.
    const int width = qMax(1, m_list->viewport()->width() - 2 * PagedList::kMargin);
    // Returning before m_fittedWidth is set means an empty list is measured again at the next
    // call.
    if (width == m_fittedWidth || model->records().isEmpty())
        return;
    m_fittedWidth = width;
    // Starting at 1 keeps the row height positive even if every card reports a height of 0.
    int tallest = 1;
    for (const NotificationModel &record : model->records()) {
        // The non-empty delete action gives the probe the same bin the real cards get.
        // ensurePolished applies the style sheets first, so heightForWidth sees the final fonts
        // and margins.
        NotificationCard probe(record, {}, [] {});
        probe.ensurePolished();
        tallest = qMax(tallest, probe.heightForWidth(width));
    }
    m_list->setRowHeight(tallest);
}

void NotificationScreen::placeAddButton()
{
    // This is the lower-left corner: at a height of 800 the button's top edge is at 724. raise
    // keeps it above the list, which was created after it.
    m_add->move(kFabMargin, height() - kFabSize - kFabMargin);
    m_add->raise();
}

void NotificationScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeAddButton();
    // A new size usually means a new viewport width, so the rows are fitted again.
    fitRows();
}

void NotificationScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeAddButton();
    fitRows();
    // Coming back into view (a screen above closed) lists again; the list asks
    // for its first page itself the first time.
    if (m_shownBefore && !m_formOpen)
        redraw();
    m_shownBefore = true;
}

QCoro::Task<void> NotificationScreen::remove(NotificationModel record)
{
    // The QPointer tells whether the screen was destroyed while the deletion was awaited; the
    // reply's content is not read, and the list is refreshed either way.
    QPointer<NotificationScreen> self(this);
    QCoro::Task<RespModel<bool>> deleting = record.delete_();
    co_await deleting;
    if (!self)
        co_return;
    redraw();
}

QCoro::Task<void> NotificationScreen::addAnnouncement()
{
    QPointer<NotificationScreen> self(this);
    // Set before the push, so the showEvent that fires when the form closes does not redraw. Only
    // this coroutine redraws, once, after the form returns.
    m_formOpen = true;
    QCoro::Task<QVariant> form = WRouterPP::push(this, HomeRoutes::contentForm(DataType::Notification));
    co_await form;
    if (!self)
        co_return;
    m_formOpen = false;
    redraw();
}
