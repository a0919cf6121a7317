/*
 * Builds the profile screen around SetupForm: a title, the form in a scrolled column, and a bottom
 * bar with Done and Re-Login. Whether a user record arrives through the route decides the mode: a
 * handed record makes the form read-only and drops the title and both buttons. The form is filled
 * once, on the first show, by fill(), which takes the handed record or asks AuthController for the
 * signed-in user, then emits filledIn. save() turns the form's values plus the kept e-mail into a
 * profile for AuthController.
 */
#include "ui/auth/edit_account_screen.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "core/log.h"
#include "ui/auth/auth_busy_veil.h"
#include "ui/auth/sentence_case.h"
#include "ui/auth/setup_form.h"
#include "ui/navigation/screen_factory.h"
#include "ui/theme/my_text.h"
#include "ui/theme/top_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Gives nullopt for a missing, non-object or empty "user" parameter, and, after logging, for one
// UserModel::fromJson throws on; nullopt makes the screen edit the signed-in user's own profile.
std::optional<UserModel> handedUser(const Route &route)
{
    const Json &user = route.params().contains("user") ? route.params()["user"] : Json();
    if (!user.is_object() || user.empty())
        return std::nullopt;
    try {
        return UserModel::fromJson(user);
    } catch (const std::exception &error) {
        Log::warning(u"The profile to show could not be read: "_s + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

// The factory hands the route through, so a record passed as the "user" parameter reaches the
// constructor.
const bool registered = ScreenFactory::registerRoute(
    Route::editAccountName(), [](const Route &route) { return new EditAccountScreen(handedUser(route)); },
    u"Edit Profile"_s, Route::editAccount(Json::object()));

} // namespace

EditAccountScreen::EditAccountScreen(std::optional<UserModel> user, QWidget *parent)
    : QWidget(parent)
    , m_handed(std::move(user))
    , m_form(new SetupForm)
{
    setObjectName(u"EditAccountScreen"_s);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"QWidget#EditAccountScreen { background: white; }"_s);

    auto *content = new QWidget;
    content->setObjectName(u"editContent"_s);
    content->setStyleSheet(u"QWidget#editContent { background: white; }"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(8);
    if (showsOwnProfile()) {
        m_title = MyText::title(u"Edit Profile"_s);
        column->addWidget(m_title);
    }
    column->addWidget(m_form);
    column->addStretch(1);
    // A handed record is shown but cannot be edited.
    m_form->setReadOnly(!showsOwnProfile());

    QScrollArea *scroll = SetupForm::scrolledColumn(content);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new TopBar(QString(), true));
    outer->addWidget(scroll, 1);

    // Only the own-profile mode builds the bottom bar; otherwise m_done and m_reLogin stay null.
    if (showsOwnProfile()) {
        auto *bottom = new QWidget;
        bottom->setObjectName(u"editBottomBar"_s);
        bottom->setStyleSheet(u"QWidget#editBottomBar { background: white; border-top: 1px solid #E5E7EB; }"
                              u" QWidget#editBottomBar QPushButton { min-width: 0px; }"_s);
        auto *centred = new QHBoxLayout(bottom);
        centred->setContentsMargins(0, 0, 0, 0);
        centred->setSpacing(0);
        auto *buttonColumn = new QWidget;
        buttonColumn->setMaximumWidth(SetupForm::kColumnMaxWidth);
        centred->addStretch(1);
        // Weights 1:100:1 give the button column nearly all spare width until it reaches
        // kColumnMaxWidth; beyond that the two side stretches take the rest equally and centre it.
        centred->addWidget(buttonColumn, 100);
        centred->addStretch(1);
        auto *buttons = new QVBoxLayout(buttonColumn);
        buttons->setContentsMargins(24, 12, 24, 16);
        buttons->setSpacing(10);
        m_done = new QPushButton(u"Done"_s);
        m_done->setProperty("variant", u"filled"_s);
        m_reLogin = new QPushButton(u"Re-Login"_s);
        m_reLogin->setStyleSheet(u"QPushButton { background: #E53935; color: white; }"
                                 u" QPushButton:hover { background: #D32F2F; }"_s);
        buttons->addWidget(m_done);
        buttons->addWidget(m_reLogin);
        outer->addWidget(bottom);
        connect(m_done, &QPushButton::clicked, this,
                [this] { DetachedTask::start(save(), u"Saving the profile"_s); });
        // The controller is looked up at click time; without one the click does nothing.
        connect(m_reLogin, &QPushButton::clicked, this, [] {
            if (AuthController *auth = AuthController::of())
                DetachedTask::start(auth->logout(), u"Signing out"_s);
        });
    }

    AuthBusyVeil::follow(this);
}

void EditAccountScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // showEvent runs on every show; the flag lets fill run only on the first, so coming back to
    // the screen does not overwrite edits.
    if (m_shown)
        return;
    m_shown = true;
    DetachedTask::start(fill(), u"Reading the profile"_s);
}

QCoro::Task<void> EditAccountScreen::fill()
{
    // The screen can be destroyed while getUser is awaited; the QPointer turns null in that case.
    QPointer<EditAccountScreen> self(this);
    std::optional<UserModel> user = m_handed;
    if (!user) {
        if (AuthController *auth = AuthController::of())
            user = co_await auth->getUser();
        if (!self)
            co_return;
    }
    const auto text = [](const std::optional<QString> &value, const QString &absent) {
        return value.value_or(absent);
    };
    SetupForm::Values values;
    // With no record (no controller, or getUser gave none) every text is empty except class and
    // city, which read "NA".
    if (user) {
        // Names are normalised, e.g. "jane DOE" becomes "Jane doe".
        values.name = sentenceCase(text(user->name(), QString()));
        values.phone = text(user->phone(), QString());
        values.password = text(user->password(), QString());
        values.university = text(user->university(), QString());
        values.college = text(user->college(), QString());
        values.userClass = text(user->userClass(), u"NA"_s);
        values.city = text(user->city(), u"NA"_s);
        // The e-mail has no field in the form; it is kept here so save() can send it back
        // unchanged.
        m_email = text(user->email(), QString());
    } else {
        values.userClass = u"NA"_s;
        values.city = u"NA"_s;
    }
    m_form->setValues(values);
    m_filled = true;
    Q_EMIT filledIn();
}

QCoro::Task<void> EditAccountScreen::save()
{
    AuthController *auth = AuthController::of();
    // Nothing happens for a handed record, without a controller, while the controller is loading,
    // or when the form does not validate.
    if (!showsOwnProfile() || !auth || auth->loading() || !m_form->validate())
        co_return;
    const SetupForm::Values values = m_form->values();
    AuthController::Profile profile;
    profile.city = values.city;
    profile.college = values.college;
    // Empty when fill has not run or the record had no e-mail.
    profile.email = m_email;
    profile.name = values.name;
    profile.password = values.password;
    profile.phone = values.phone;
    profile.university = values.university;
    profile.userClass = values.userClass;
    // A saved profile replaces every screen by the home screen.
    co_await auth->setProfile(profile);
}
