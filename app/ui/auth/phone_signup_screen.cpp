#include "auth/phone_signup_screen.h"

#include "auth/auth_controller.h"
#include "auth/auth_scaffold.h"
#include "home/detached_task.h"
#include "navigation/screen_factory.h"
#include "navigation/w_router_pp.h"
#include "theme/my_text.h"
#include "widgets/phone_input.h"
#include "widgets/text_field.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const bool registered = ScreenFactory::registerRoute(
    Route::signUpName(), [](const Route &) { return new PhoneSignupScreen; }, u"Sign Up"_s);

QString required(const QString &text)
{
    return text.isEmpty() ? u"Password is required"_s : QString();
}
} // namespace

PhoneSignupScreen::PhoneSignupScreen(QWidget *parent)
    : QWidget(parent)
    , m_scaffold(new AuthScaffold(this))
    , m_phone(new PhoneInput)
    , m_password(new TextField(u"Password"_s, u"Enter your password"_s, MyText::labelStyle()))
    , m_confirm(new TextField(u"Confirm Password"_s, u"Enter your password"_s, MyText::labelStyle()))
    , m_continue(new QPushButton(u"Continue"_s))
    , m_login(new QPushButton(u"Login In"_s))
    , m_notice(new QWidget)
{
    setObjectName(u"PhoneSignupScreen"_s);
    QVBoxLayout *card = m_scaffold->cardLayout();
    card->addWidget(MyText::title(u"Sign Up"_s));
    card->addWidget(MyText::subtitle(u"Enter your phone number to proceed"_s));
    card->addSpacing(6);
    card->addWidget(MyText::label(u"Mobile Number"_s));
    card->addWidget(m_phone);
    m_password->setMasked(true);
    m_password->setValidator(required);
    card->addWidget(m_password);
    m_confirm->setMasked(true);
    m_confirm->setValidator([this](const QString &text) {
        if (const QString missing = required(text); !missing.isEmpty())
            return missing;
        return text == m_password->text() ? QString() : u"Password & Confirm password didn't match"_s;
    });
    card->addWidget(m_confirm);
    card->addSpacing(8);
    m_continue->setProperty("variant", u"filled"_s);
    m_continue->setDefault(true);
    card->addWidget(m_continue);
    m_login->setProperty("variant", u"outlined"_s);
    card->addWidget(m_login);

    // A fixed notice: always ticked, nothing happens on a click.
    m_notice->setObjectName(u"agreementNotice"_s);
    auto *notice = new QHBoxLayout(m_notice);
    notice->setContentsMargins(0, 4, 0, 0);
    notice->setSpacing(0);
    auto *tick = new QLabel;
    tick->setPixmap(QIcon(u":/quenlo/widgets/check_box_ticked.svg"_s).pixmap(18, 18));
    notice->addStretch(1);
    notice->addWidget(tick);
    notice->addWidget(MyText::captions(u" Agree terms & privacy polices"_s, {.size = 12, .color = QColor(0x66, 0x66, 0x66)}));
    notice->addStretch(1);
    card->addWidget(m_notice);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scaffold);

    connect(m_continue, &QPushButton::clicked, this, [this] {
        DetachedTask::start(submit(), u"Sign-up"_s);
    });
    connect(m_confirm->edit(), &QLineEdit::returnPressed, m_continue, &QPushButton::click);
    connect(m_login, &QPushButton::clicked, this, [this] {
        if (!busy())
            WRouterPP::pushReplacement(this, Route::signIn());
    });
}

bool PhoneSignupScreen::busy() const
{
    return m_scaffold->busy();
}

bool PhoneSignupScreen::validate()
{
    const bool phone = m_phone->validate();
    const bool password = m_password->validate();
    const bool confirm = m_confirm->validate();
    return phone && password && confirm;
}

QCoro::Task<void> PhoneSignupScreen::submit()
{
    if (busy() || !validate())
        co_return;
    AuthController *auth = AuthController::of();
    if (!auth)
        co_return;
    const QString phone = m_phone->number();
    const QString password = m_password->text();
    QPointer<PhoneSignupScreen> self(this);
    m_scaffold->setLocalBusy(true);
    // A successful sign-up replaces every screen, this one included.
    co_await auth->signUp(phone, password);
    if (self)
        self->m_scaffold->setLocalBusy(false);
}
