/*
 * Builds the settings page: a heading, a rebuildable list of SettingsEntry rows, the version, and
 * the logout and delete buttons, in a column capped at 640 px inside a scroll area.
 * AdminFlag::follow rebuilds the rows when the flag first arrives or changes, because the Users
 * entry is for administrators only. AuthController::changed drives redraw, which holds a
 * BusyOverlay while the controller is loading. Logout and deletion each run as a detached
 * coroutine that confirms through the navigator and awaits AuthController. Each then checks
 * through a QPointer that the screen still exists before replacing every route with sign-in.
 */
#include "ui/settings/settings_screen.h"

#include "core/async/detached_task.h"
#include "core/auth/admin_flag.h"
#include "core/auth/auth_controller.h"
#include "core/config/app_const.h"
#include "core/config/navigator.h"
#include "core/services/shared_preferences_services.h"
#include "ui/auth/document_page.h"
#include "ui/home/home_routes.h"
#include "ui/navigation/screen_factory.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/settings/settings_entry.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/busy_overlay.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const bool registered = ScreenFactory::registerRoute(
    HomeRoutes::settingsName(), [](const Route &) { return new SettingsScreen; }, u"Settings"_s);

constexpr int kMaxWidth = 640;

// The 1 px line placed between two rows of the list.
QFrame *divider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(u"background: #D8DEE4; border: none;"_s);
    return line;
}

// The strings are taken by value so they live in the coroutine frame across the suspension.
// Without a navigator the answer is false, the same as a cancel.
QCoro::Task<bool> ask(QString title, QString message, QString confirmLabel)
{
    Navigator *navigator = AppConst::navKey();
    if (!navigator)
        co_return false;
    QCoro::Task<bool> answer = navigator->confirm(
        ConfirmDialog{std::move(title), std::move(message), std::move(confirmLabel), u"Cancel"_s});
    co_return co_await answer;
}

} // namespace

SettingsScreen::SettingsScreen(QWidget *parent)
    : QWidget(parent)
    , m_entries(new QVBoxLayout)
    , m_version(MyText::subtitle(AppConst::version(), {.size = 14, .color = QColor(0x6B, 0x72, 0x80)}))
    , m_logout(new QPushButton(u"Logout Account"_s))
    , m_delete(new QPushButton(u"Delete Account"_s))
{
    setObjectName(u"SettingsScreen"_s);
    setProperty("role", u"page"_s);
    setAttribute(Qt::WA_StyledBackground);

    auto *heading =
        MyText::title(u"Settings"_s, {.size = 30, .width = QFont::Light, .color = QColor(0x6B, 0x72, 0x80)});
    heading->setObjectName(u"heading"_s);
    m_entries->setContentsMargins(0, 0, 0, 0);
    m_entries->setSpacing(0);
    m_version->setObjectName(u"version"_s);
    m_version->setAlignment(Qt::AlignCenter);
    m_logout->setObjectName(u"logoutButton"_s);
    m_logout->setCursor(Qt::PointingHandCursor);
    m_logout->setFlat(true); // outlined: no raised shadow
    m_logout->setStyleSheet(
        u"QPushButton { background: transparent; color: #D32F2F; border: 1.5px solid #D32F2F; }"
        u"QPushButton:hover { background: rgba(211,47,47,0.06); }"
        u"QPushButton:focus { border: 2px solid #D32F2F; }"_s);
    m_delete->setObjectName(u"deleteAccountButton"_s);
    m_delete->setProperty("variant", u"danger"_s);
    m_delete->setCursor(Qt::PointingHandCursor);
    connect(m_logout, &QPushButton::clicked, this,
            [this] { DetachedTask::start(showLogout(), u"Signing out"_s); });
    connect(m_delete, &QPushButton::clicked, this,
            [this] { DetachedTask::start(showPopup(), u"Deleting the account"_s); });

    auto *content = new QWidget;
    content->setObjectName(u"settingsContent"_s);
    content->setMaximumWidth(kMaxWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 24, 20, 24);
    column->setSpacing(0);
    column->addWidget(heading);
    column->addSpacing(16);
    column->addLayout(m_entries);
    column->addSpacing(28);
    column->addWidget(m_version);
    column->addSpacing(20);
    column->addWidget(m_logout);
    column->addSpacing(12);
    column->addWidget(m_delete);
    column->addStretch(1);

    auto *centred = new QWidget;
    centred->setProperty("role", u"page"_s);
    auto *row = new QHBoxLayout(centred);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(content);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(u"settingsScroll"_s);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(centred);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // The entries follow the flag: at start-up the user's record may arrive after the page is built.
    AdminFlag::follow(this, [this](bool admin) {
        // The rows are rebuilt on the first call, when there are no buttons yet, or when the flag
        // differs from the one drawn. A repeated value keeps the existing buttons.
        if (m_entryButtons.isEmpty() || admin != m_drawnAdmin) {
            m_drawnAdmin = admin;
            buildEntries(admin);
        }
    });
    if (AuthController *auth = AuthController::of())
        connect(auth, &AuthController::changed, this, &SettingsScreen::redraw);
    // One call at start matches the overlay to a load that may already be in progress.
    redraw();
}

QString SettingsScreen::contactRouteName()
{
    return u"contact"_s;
}

// Without the administrator flag this gives five entries; with it, six, with Users placed between
// Privacy Policy and Subscriptions.
QList<SettingsScreen::Entry> SettingsScreen::entries(bool admin)
{
    QList<Entry> list{
        {u"Edit Profile"_s, Route::editAccountName()},
        {u"Terms and Conditions"_s, TermsAndCond::routeName()},
        {u"Privacy Policy"_s, PrivacyPolicyPage::routeName()},
    };
    if (admin)
        list.append({u"Users"_s, u"users"_s});
    list.append({u"Subscriptions"_s, u"subscriptions"_s});
    list.append({u"Contact Us"_s, contactRouteName()});
    return list;
}

void SettingsScreen::buildEntries(bool admin)
{
    // takeAt(0) is called until it returns null. Deleting each item's widget removes the old rows
    // and dividers. The pointers in m_entryButtons are stale until the next line clears them.
    while (QLayoutItem *item = m_entries->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_entryButtons.clear();
    const QList<Entry> list = entries(admin);
    // A divider goes before every row but the first, so six entries make eleven layout items.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            m_entries->addWidget(divider());
        auto *button = new SettingsEntry(list.at(i).text);
        // The route is copied into the lambda, so each button keeps its own route after list goes
        // away.
        const QString route = list.at(i).route;
        connect(button, &QPushButton::clicked, this,
                [this, route] { DetachedTask::start(openEntry(route), u"Opening a settings entry"_s); });
        m_entries->addWidget(button);
        m_entryButtons.append(button);
    }
}

void SettingsScreen::redraw()
{
    const AuthController *auth = AuthController::of();
    const bool busy = auth && auth->loading();
    // The overlay is held or released only when the loading state changes, so holds and releases
    // alternate.
    if (busy != m_busy) {
        m_busy = busy;
        if (busy)
            BusyOverlay::hold(this, this);
        else
            BusyOverlay::release(this, this);
    }
}

QCoro::Task<void> SettingsScreen::openEntry(QString route)
{
    QPointer<SettingsScreen> self(this);
    // Every entry other than Edit Profile is pushed by its route name at once, and the push is not
    // awaited.
    if (route != Route::editAccountName()) {
        WRouterPP::push(this, Route(route));
        co_return;
    }
    // The profile editor works on the signed-in user's record, read again when it is not at hand.
    AuthController *auth = AuthController::of();
    if (!auth)
        co_return;
    // The cached record is used when present; otherwise getUser reads it, and the screen is
    // checked again after that await.
    std::optional<UserModel> user = auth->details();
    if (!user) {
        QCoro::Task<std::optional<UserModel>> reading = auth->getUser();
        user = co_await reading;
        if (!self)
            co_return;
    }
    // A read that gives no user shows a toast, when there is a navigator, and opens nothing.
    if (!user) {
        if (Navigator *navigator = AppConst::navKey())
            navigator->showToast(u"Your profile could not be loaded. Try again."_s);
        co_return;
    }
    // The user record travels to the profile editor as JSON inside the route.
    WRouterPP::push(this, Route::editAccount(user->toJson()));
}

QCoro::Task<void> SettingsScreen::showLogout()
{
    QPointer<SettingsScreen> self(this);
    QCoro::Task<bool> answer =
        ask(u"Logout Account"_s, u"Are you sure you want to logout your account?"_s, u"Logout Account"_s);
    const bool yes = co_await answer;
    // A cancel, a missing navigator, or a screen destroyed during the dialog all end here without
    // signing out.
    if (!self || !yes)
        co_return;
    if (AuthController *auth = AuthController::of()) {
        QCoro::Task<void> leaving = auth->logout();
        co_await leaving;
    }
    // Signing out has usually replaced every screen already, this one with them.
    if (!self)
        co_return;
    // Replacing every route leaves sign-in as the only screen, so going back cannot return to the
    // signed-in pages.
    WRouterPP::pushReplacementAll(this, Route::signIn());
}

QCoro::Task<void> SettingsScreen::showPopup()
{
    QPointer<SettingsScreen> self(this);
    QCoro::Task<bool> answer = ask(
        u"Delete Account"_s,
        u"Are you sure you want to delete your account? This process is irreversible and cannot be undone."_s,
        u"Delete Account"_s);
    // As with logout, nothing is deleted unless the dialog was confirmed and the screen still
    // exists.
    const bool yes = co_await answer;
    if (!self || !yes)
        co_return;
    if (AuthController *auth = AuthController::of()) {
        QCoro::Task<void> deleting = auth->deleteProfile();
        co_await deleting;
    }
    // A deletion the service refused keeps the account and the stored
    // sign-in (its toast says why); the user stays here rather than being
    // signed out of an account that still exists.
    if (!self || SharedPreferencesServices::isLoggedIn())
        co_return;
    WRouterPP::pushReplacementAll(this, Route::signIn());
}
