/*
 * Assembles the sign-up form inside AuthScaffold: phone heading, masked password and confirmation
 * fields, the action row and a fixed agreement notice. The confirmation's validator compares
 * against the password field at the moment of validation. Continue, and Return in the confirmation
 * field, run submit, which checks busy state and all three fields before handing signUp to the
 * scaffold's runRequest. The secondary button replaces this screen by the sign-in route unless a
 * request is running.
 */
#include "ui/auth/phone_signup_screen.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "ui/auth/auth_scaffold.h"
#include "ui/navigation/screen_factory.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/phone_input.h"
#include "ui/widgets/text_field.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const bool registered = ScreenFactory::registerRoute(
    Route::signUpName(), [](const Route &) { return new PhoneSignupScreen; }, u"Sign Up"_s);

// Shared by both password fields; an empty text gives the message, any other text an empty string
// meaning valid.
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
    m_scaffold->addPhoneHeading(u"Sign Up"_s, m_phone);
    m_password->setMasked(true);
    m_password->setValidator(required);
    card->addWidget(m_password);
    m_confirm->setMasked(true);
    // The emptiness check comes first, so an empty confirmation reports "required" rather than a
    // mismatch; "abc" against "abd" reports the mismatch.
    m_confirm->setValidator([this](const QString &text) {
        if (QString missing = required(text); !missing.isEmpty())
            return missing;
        return text == m_password->text() ? QString() : u"Password & Confirm password didn't match"_s;
    });
    card->addWidget(m_confirm);
    m_scaffold->addActions(m_continue, m_login);

    // A fixed notice: always ticked, nothing happens on a click.
    m_notice->setObjectName(u"agreementNotice"_s);
    auto *notice = new QHBoxLayout(m_notice);
    notice->setContentsMargins(0, 4, 0, 0);
    notice->setSpacing(0);
    auto *tick = new QLabel;
    tick->setPixmap(QIcon(u":/quenlo/widgets/check_box_ticked.svg"_s).pixmap(18, 18));
    // Stretches on both sides centre the tick and its caption in the card.
    notice->addStretch(1);
    notice->addWidget(tick);
    notice->addWidget(MyText::captions(u" Agree terms & privacy polices"_s,
                                       {.size = 12, .color = QColor(0x66, 0x66, 0x66)}));
    notice->addStretch(1);
    card->addWidget(m_notice);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scaffold);

    connect(m_continue, &QPushButton::clicked, this, [this] { DetachedTask::start(submit(), u"Sign-up"_s); });
    // Only Return in the confirmation field submits; Return in the password field does nothing.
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
    // All three are validated before combining, so every field shows its error in one pass.
    const bool confirm = m_confirm->validate();
    return phone && password && confirm;
}

QCoro::Task<void> PhoneSignupScreen::submit()
{
    if (busy() || !validate())
        co_return;
    // The texts are copied into the request's captures, so nothing reads the fields after the
    // await.
    const QString phone = m_phone->number();
    const QString password = m_password->text();
    // Named before awaiting: g++ 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<void> request = m_scaffold->runRequest(
        [phone, password](AuthController &auth) { return auth.signUp(phone, password); });
    co_await request;
}
