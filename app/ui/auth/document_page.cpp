/*
 * Shows one document from a web address, either in an embedded web view or, when that is
 * impossible, as a notice offering to open it in the browser or to try again. A QStackedWidget
 * body switches between the notice widget and the web view's widget. load, finishLoading and
 * showNotice move between the two and keep m_loading and the progress bar in step. The constructor
 * settles the case once: an empty address or a missing web view leads straight to a notice,
 * otherwise loading starts at once. TermsAndCond and PrivacyPolicyPage only pick a title and an
 * address from the installation settings, and both are registered as routes.
 */
#include "ui/auth/document_page.h"

#include "core/config/installation_settings.h"
#include "platform/platform_registry.h"
#include "platform/url_launcher.h"
#include "platform/web_address.h"
#include "platform/web_view.h"
#include "ui/navigation/screen_factory.h"
#include "ui/theme/my_text.h"
#include "ui/theme/top_bar.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Evaluated during static initialisation, so the route is known to ScreenFactory before any screen
// is built; every request builds a fresh page and ignores the route's parameters.
const bool termsRegistered = ScreenFactory::registerRoute(
    TermsAndCond::routeName(), [](const Route &) { return new TermsAndCond; }, u"Terms and Conditions"_s);
const bool privacyRegistered = ScreenFactory::registerRoute(
    PrivacyPolicyPage::routeName(), [](const Route &) { return new PrivacyPolicyPage; }, u"Privacy Policy"_s);

// Only web addresses are shown or handed on: the address comes from the installation's settings.
QUrl webAddress(const QString &text)
{
    // StrictMode reports malformed text as an invalid URL instead of repairing it; anything
    // isWebAddress refuses becomes an empty QUrl, which the page treats as "not available".
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    return isWebAddress(url) ? url : QUrl();
}
} // namespace

DocumentPage::DocumentPage(const QString &title, const QUrl &address, QWidget *parent)
    : QWidget(parent)
    , m_address(address)
    , m_progress(new QProgressBar)
    , m_body(new QStackedWidget)
    , m_notice(new QWidget)
    , m_status(MyText::subtitle(QString(), {.size = 15, .color = QColor(0x4B, 0x55, 0x63)}))
    , m_open(new QPushButton(u"Open in browser"_s))
    , m_retry(new QPushButton(u"Try again"_s))
{
    setProperty("role", u"page"_s);
    // A plain QWidget subclass paints a stylesheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    auto *bar = new TopBar(title, true);

    // A thin line under the top bar while the document loads.
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    m_progress->setStyleSheet(
        u"QProgressBar { border-radius: 0px; } QProgressBar::chunk { border-radius: 0px; }"_s);

    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_open->setProperty("variant", u"outlined"_s);
    m_retry->setProperty("variant", u"text"_s);
    connect(m_open, &QPushButton::clicked, this, &DocumentPage::openDocument);
    connect(m_retry, &QPushButton::clicked, this, &DocumentPage::load);

    auto *notice = new QVBoxLayout(m_notice);
    notice->setContentsMargins(24, 24, 24, 24);
    notice->setSpacing(16);
    notice->addStretch(1);
    notice->addWidget(MyText::title(title, {.size = 22, .align = Qt::AlignCenter}));
    notice->addWidget(m_status);
    notice->addWidget(m_open, 0, Qt::AlignCenter);
    notice->addWidget(m_retry, 0, Qt::AlignCenter);
    notice->addStretch(2);
    m_body->addWidget(m_notice);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(m_progress);
    column->addWidget(m_body, 1);

    // With no address there is nothing to open either, so the browser button is hidden, retry is
    // off, and no web view is created; load() then returns at once.
    if (m_address.isEmpty()) {
        m_open->hide();
        showNotice(u"This document is not available."_s, false);
        return;
    }
    // A null result, or a view without a widget, is deleted and handled like a desktop without web
    // views.
    m_webView = PlatformRegistry::createWebView(m_body);
    if (!m_webView || !m_webView->widget()) {
        delete m_webView;
        m_webView = nullptr;
        showNotice(u"This document cannot be shown here. You can read it in your browser."_s, false);
        return;
    }
    m_body->addWidget(m_webView->widget());
    connect(m_webView, &WebView::loadProgress, this, [this](int percent) {
        // A sliver shows at once, before the first answer arrives.
        m_progress->setValue(qBound(5, percent, 100));
    });
    connect(m_webView, &WebView::loadFinished, this, &DocumentPage::finishLoading);
    connect(m_webView, &WebView::titleChanged, this,
            [this](const QString &documentTitle) { m_documentTitle = documentTitle; });
    load();
}

void DocumentPage::load()
{
    // Without a web view there is nothing to reload.
    if (!m_webView)
        return;
    // On a retry this also switches away from the failure notice, so the notice disappears while
    // the document loads again.
    m_loading = true;
    m_progress->setValue(5);
    m_progress->show();
    m_body->setCurrentWidget(m_webView->widget());
    m_webView->load(m_address);
}

void DocumentPage::finishLoading(bool ok)
{
    // Once the load has finished or a notice was shown, m_loading is false and any later
    // loadFinished is ignored.
    if (!m_loading)
        return;
    m_loading = false;
    m_progress->hide();
    // On failure the notice offers retry; the browser button stays visible because an address
    // exists.
    if (ok)
        m_body->setCurrentWidget(m_webView->widget());
    else
        showNotice(u"The document could not be loaded. Check your connection and try again, or open it in "
                   u"your browser."_s,
                   true);
}

void DocumentPage::showNotice(const QString &text, bool canRetry)
{
    // Clearing the flag here means a loadFinished still to come from an earlier load changes
    // nothing.
    m_loading = false;
    m_progress->hide();
    m_status->setText(text);
    m_retry->setVisible(canRetry);
    m_body->setCurrentWidget(m_notice);
}

QString DocumentPage::statusText() const
{
    return showsDocument() ? QString() : m_status->text();
}

bool DocumentPage::showsDocument() const
{
    return m_webView && m_body->currentWidget() == m_webView->widget();
}

bool DocumentPage::openDocument()
{
    UrlLauncher *launcher = PlatformRegistry::urlLauncher();
    // The launcher is not called when the address is empty or the platform has no launcher; either
    // way the result is false.
    const bool opened = !m_address.isEmpty() && launcher && launcher->openUrl(m_address);
    // The status label is only rewritten while the notice is what the page shows; with no address
    // the browser button is hidden anyway.
    if (!showsDocument() && !m_address.isEmpty()) {
        m_status->setText(opened ? u"The document has opened in your browser."_s
                                 : u"The document could not be opened in your browser. Please try again."_s);
    }
    return opened;
}

QString TermsAndCond::routeName()
{
    return u"terms"_s;
}

// The address passes through webAddress, so an unusable settings value produces the "not
// available" notice.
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
