/*
 * Builds the account setup screen: a fixed-height header, then a title, SetupForm, two consent
 * checkboxes and Create Account in a scrolled column. The phone from the route is written into the
 * form on the first show, which also loads the home catalogue; F5 loads it again. The consent
 * text's links push the terms or privacy document page. submit checks the controller, the form and
 * both boxes, in that order, before handing the profile to AuthController.
 */
#include "ui/auth/setup_account.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "core/home/home_provider.h"
#include "ui/auth/auth_busy_veil.h"
#include "ui/auth/auth_header.h"
#include "ui/auth/document_page.h"
#include "ui/auth/setup_form.h"
#include "ui/navigation/router_view.h"
#include "ui/navigation/screen_factory.h"
#include "ui/navigation/w_router_pp.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/toast.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The screen takes the route's "phone" text parameter.
const bool registered = ScreenFactory::registerRoute(
    Route::setupAccountName(), [](const Route &route) { return new SetupAccount(route.text("phone")); },
    u"Set up your account"_s, Route::setupAccount(u"+919876500002"_s));

// Rich text makes the anchors render as links, so linkActivated can fire.
QLabel *consentLabel(const QString &html)
{
    auto *label = new QLabel(html);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setStyleSheet(u"color: #374151; font-size: 14px;"_s);
    return label;
}
} // namespace

SetupAccount::SetupAccount(const QString &phone, QWidget *parent)
    : QWidget(parent)
    , m_phone(phone)
    , m_form(new SetupForm)
    , m_terms(new QCheckBox)
    , m_age(new QCheckBox)
    , m_create(new QPushButton(u"Create Account"_s))
{
    setObjectName(u"SetupAccount"_s);
    // Reached by replacing every screen; left only by a completed setup.
    RouterView::setBackRefused(this);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"QWidget#SetupAccount { background: white; }"_s);

    auto *header = new AuthHeader;
    header->setFixedHeight(120);

    auto *content = new QWidget;
    content->setObjectName(u"setupContent"_s);
    content->setStyleSheet(u"QWidget#setupContent { background: white; }"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(8);
    column->addWidget(MyText::title(u"SetUp your Account"_s));
    column->addWidget(MyText::subtitle(u"Thanks for signing up! Let\u2019s get you started..."_s));
    column->addSpacing(8);
    column->addWidget(m_form);
    column->addSpacing(8);

    // The href values are route-like keys, not addresses; openDocument matches them exactly, so
    // renaming one needs the same change there.
    m_consentText = consentLabel(
        u"I have read the <a href=\"terms\" style=\"color:#3070C5; font-weight:700; text-decoration:none\">"
        u"Terms and Conditions</a> and <a href=\"privacy\" style=\"color:#3070C5; font-weight:700; "
        u"text-decoration:none\"><br>Privacy Policy</a>"_s);
    // Without these flags the links would not respond to mouse or keyboard.
    m_consentText->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_consentText, &QLabel::linkActivated, this, &SetupAccount::openDocument);
    m_terms->setObjectName(u"termsAccepted"_s);
    m_terms->setAccessibleName(u"Terms and Conditions accepted"_s);
    auto *termsRow = new QHBoxLayout;
    termsRow->addWidget(m_terms, 0, Qt::AlignTop);
    termsRow->addWidget(m_consentText, 1);
    column->addLayout(termsRow);

    m_age->setObjectName(u"ageAffirmed"_s);
    // The box has no text of its own; the accessible name carries the statement the neighbouring
    // label shows.
    m_age->setAccessibleName(u"I affirm I am 18 years old or older"_s);
    auto *ageRow = new QHBoxLayout;
    ageRow->addWidget(m_age, 0, Qt::AlignTop);
    ageRow->addWidget(consentLabel(u"I affirm I am 18 years old or older"_s), 1);
    column->addLayout(ageRow);
    column->addSpacing(12);

    m_create->setProperty("variant", u"filled"_s);
    column->addWidget(m_create, 0, Qt::AlignHCenter);
    column->addStretch(1);

    QScrollArea *scroll = SetupForm::scrolledColumn(content);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(header);
    outer->addWidget(scroll, 1);

    connect(m_create, &QPushButton::clicked, this,
            [this] { DetachedTask::start(submit(), u"Account setup"_s); });

    AuthBusyVeil::follow(this);
}

void SetupAccount::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Starting from the form's current values means only the phone is replaced.
    SetupForm::Values values = m_form->values();
    values.phone = m_phone;
    m_form->setValues(values);
    refresh();
}

void SetupAccount::keyPressEvent(QKeyEvent *event)
{
    // The desktop's pull-to-refresh.
    if (event->key() == Qt::Key_F5)
        refresh();
    else
        QWidget::keyPressEvent(event);
}

void SetupAccount::refresh()
{
    // Without a HomeProvider nothing is loaded.
    if (HomeProvider *home = HomeProvider::of())
        DetachedTask::start(home->init(), u"Loading the catalogue"_s);
}

void SetupAccount::openDocument(const QString &link)
{
    // Links other than the two keys are ignored.
    if (link == u"terms"_s)
        WRouterPP::push(this, new TermsAndCond);
    else if (link == u"privacy"_s)
        WRouterPP::push(this, new PrivacyPolicyPage);
}

QCoro::Task<void> SetupAccount::submit()
{
    AuthController *auth = AuthController::of();
    // Without a controller, while it is loading, or with an invalid form, nothing happens and no
    // toast is shown.
    if (!auth || auth->loading() || !m_form->validate())
        co_return;
    // The terms box is checked before the age box, so only the first unticked one is reported.
    if (!m_terms->isChecked()) {
        Toast::show(this, u"Please accept terms and conditions !"_s);
        co_return;
    }
    if (!m_age->isChecked()) {
        Toast::show(this, u"Please accept you're older than 18!"_s);
        co_return;
    }
    const SetupForm::Values values = m_form->values();
    AuthController::Profile profile;
    profile.city = values.city;
    profile.college = values.college;
    // The e-mail is always sent empty here, unlike the profile screen, which sends the kept one.
    profile.email = QString();
    profile.name = values.name;
    profile.password = values.password;
    profile.phone = values.phone;
    profile.university = values.university;
    profile.userClass = values.userClass;
    // A saved profile replaces every screen by the home screen.
    co_await auth->setProfile(profile);
}
