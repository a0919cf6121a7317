#include "auth/document_page.h"

#include "config/installation_settings.h"
#include "navigation/screen_factory.h"
#include "platform/platform_registry.h"
#include "platform/url_launcher.h"
#include "theme/my_text.h"
#include "theme/top_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const bool termsRegistered = ScreenFactory::registerRoute(
    TermsAndCond::routeName(), [](const Route &) { return new TermsAndCond; }, u"Terms and Conditions"_s);
const bool privacyRegistered = ScreenFactory::registerRoute(
    PrivacyPolicyPage::routeName(), [](const Route &) { return new PrivacyPolicyPage; }, u"Privacy Policy"_s);

// Only web addresses are handed on: the address comes from the installation's settings.
QUrl webAddress(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"https"_s && url.scheme() != u"http"_s))
        return {};
    return url;
}
} // namespace

DocumentPage::DocumentPage(const QString &title, const QUrl &address, QWidget *parent)
    : QWidget(parent)
    , m_address(address)
    , m_status(MyText::subtitle(QString(), {.size = 15, .color = QColor(0x4B, 0x55, 0x63)}))
    , m_open(new QPushButton(u"Open in browser"_s))
{
    setProperty("role", u"page"_s);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"background: white;"_s);
    auto *bar = new TopBar(title, true);

    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_open->setProperty("variant", u"outlined"_s);
    m_open->setEnabled(!m_address.isEmpty());
    connect(m_open, &QPushButton::clicked, this, &DocumentPage::openDocument);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 24, 24, 24);
    body->setSpacing(16);
    body->addStretch(1);
    body->addWidget(MyText::title(title, {.size = 22, .align = Qt::AlignCenter}));
    body->addWidget(m_status);
    body->addWidget(m_open, 0, Qt::AlignCenter);
    body->addStretch(2);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addLayout(body, 1);

    m_status->setText(m_address.isEmpty() ? u"This document is not available."_s : u"Opening the document…"_s);
}

QString DocumentPage::statusText() const
{
    return m_status->text();
}

void DocumentPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_opened) {
        m_opened = true;
        openDocument();
    }
}

bool DocumentPage::openDocument()
{
    UrlLauncher *launcher = PlatformRegistry::urlLauncher();
    const bool opened = !m_address.isEmpty() && launcher && launcher->openUrl(m_address);
    m_loading = false;
    if (m_address.isEmpty())
        m_status->setText(u"This document is not available."_s);
    else if (opened)
        m_status->setText(u"The document has opened in your browser."_s);
    else
        m_status->setText(u"The document could not be opened. Please try again."_s);
    return opened;
}

QString TermsAndCond::routeName()
{
    return u"terms"_s;
}

TermsAndCond::TermsAndCond(QWidget *parent)
    : DocumentPage(u"Terms and Conditions"_s, webAddress(InstallationSettings::current().termsUrl), parent)
{
    setObjectName(u"TermsAndCond"_s);
}

QString PrivacyPolicyPage::routeName()
{
    return u"privacy"_s;
}

PrivacyPolicyPage::PrivacyPolicyPage(QWidget *parent)
    : DocumentPage(u"Privacy Policy"_s, webAddress(InstallationSettings::current().privacyUrl), parent)
{
    setObjectName(u"PrivacyPolicyPage"_s);
}
