/*
 * Assembles the sign-in form inside AuthScaffold: the scaffold supplies the phone heading and the
 * action row, and the screen adds a masked password field. Continue, and Return in the password
 * field, run submit, which checks busy state and validation before handing signIn to the
 * scaffold's runRequest. Sign Up replaces this screen by the sign-up route unless a request is
 * running.
 */
#include "ui/auth/phone_login_screen.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "ui/auth/auth_scaffold.h"
#include "ui/navigation/screen_factory.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/phone_input.h"
#include "ui/widgets/text_field.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const bool registered = ScreenFactory::registerRoute(
    Route::signInName(), [](const Route &) { return new PhoneLoginScreen; }, u"Login"_s);
}

PhoneLoginScreen::PhoneLoginScreen(QWidget *parent)
    : QWidget(parent)
    , m_scaffold(new AuthScaffold(this))
    , m_phone(new PhoneInput)
    , m_password(new TextField(u"Password"_s, u"Enter your password"_s, MyText::labelStyle()))
    , m_continue(new QPushButton(u"Continue"_s))
    , m_signUp(new QPushButton(u"Sign Up"_s))
{
    setObjectName(u"PhoneLoginScreen"_s);
    QVBoxLayout *card = m_scaffold->cardLayout();
    m_scaffold->addPhoneHeading(u"Login"_s, m_phone);
    m_password->setMasked(true);
    m_password->setValidator(
        [](const QString &text) { return text.isEmpty() ? u"Password is required"_s : QString(); });
    card->addWidget(m_password);
    m_scaffold->addActions(m_continue, m_signUp);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scaffold);

    connect(m_continue, &QPushButton::clicked, this, [this] { DetachedTask::start(submit(), u"Sign-in"_s); });
    // Return goes through the button's click, so both take the same path into submit.
    connect(m_password->edit(), &QLineEdit::returnPressed, m_continue, &QPushButton::click);
    connect(m_signUp, &QPushButton::clicked, this, [this] {
        if (!busy())
            WRouterPP::pushReplacement(this, Route::signUp());
    });
}

bool PhoneLoginScreen::busy() const
{
    return m_scaffold->busy();
}

bool PhoneLoginScreen::validate()
{
    // Both fields are validated before combining, so each shows its own error in the same pass.
    const bool phone = m_phone->validate();
    const bool password = m_password->validate();
    return phone && password;
}

QCoro::Task<void> PhoneLoginScreen::submit()
{
    if (busy() || !validate())
        co_return;
    // The texts are copied into the request's captures, so nothing reads the fields after the
    // await.
    const QString phone = m_phone->number();
    const QString password = m_password->text();
    // Named before awaiting: g++ 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<void> request = m_scaffold->runRequest(
        [phone, password](AuthController &auth) { return auth.signIn(phone, password); });
    co_await request;
}
