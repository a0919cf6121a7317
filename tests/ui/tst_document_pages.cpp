// The document pages (terms and conditions, privacy policy): the web view
// they load the document into, their notices and the browser fallback, with
// a recording web view, and once with the desktop's real web view against a
// real qn-service.

#include "core/config/installation_settings.h"
#include "e2e/screen_harness.h"
#include "fixtures/browser_engine_switches.h"
#include "fixtures/fake_platform.h"
#include "fixtures/qn_service.h"
#include "platform/platform_registry.h"
#include "plugins/desktop_web_navigation.h"
#include "plugins/desktop_web_view_module.h"
#include "ui/auth/document_page.h"
#include "ui/navigation/router_view.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/top_bar.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {
// The two addresses every case expects by default; init installs them as the terms and privacy
// addresses before each case, and the fake web view's recorded loads are compared against them.
const QUrl kTerms(u"https://quenlo.example/terms"_s);
const QUrl kPrivacy(u"https://quenlo.example/privacy"_s);

// Installs a fresh InstallationSettings carrying only these two addresses as the current settings,
// so any other field is left at its default; the pages read the addresses from the current
// settings when they open.
void useDocuments(const QString &terms, const QString &privacy)
{
    InstallationSettings settings;
    settings.termsUrl = terms;
    settings.privacyUrl = privacy;
    InstallationSettings::setCurrent(settings);
}
} // namespace

// Each case builds its own FakePlatform, so the web views, URL launcher and web view factory it
// records or changes last only for that case.
class TstDocumentPages : public QObject
{
    Q_OBJECT

public:
    // Before the application exists: the browser engine reads its switches once.
    static void initMain() { fixtures::setBrowserEngineSwitches(); }

private:
    // The one router all pages are pushed onto; initTestCase makes it the root and cleanupTestCase
    // clears that before the member is destroyed.
    RouterView m_router;
    // The plain widget init leaves alone on the router, so a closed page shows up as the router's
    // top returning to it.
    QWidget *m_base = nullptr;

    // Pushes a new page of the given type on top of whatever the case already opened and returns
    // it; the value from push is not awaited, so the call does not wait for the page to close.
    template<typename Page>
    Page *open()
    {
        auto *page = new Page;
        [[maybe_unused]] auto closed = m_router.push(page);
        return page;
    }

    // Whether anything dark (the document's text) is drawn in the widget.
    static bool drawsText(QWidget *widget)
    {
        // Samples every second pixel in both directions, so a 420 by 760 grab checks 210 by 380
        // points, and stops at the first one whose grey level is below 80.
        const QImage image = widget->grab().toImage();
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                if (qGray(image.pixel(x, y)) < 80)
                    return true;
            }
        }
        return false;
    }

    // The page's progress bar, found among its children, whose visibility and value stand for the
    // loading indicator.
    static QProgressBar *progressOf(QWidget *page) { return page->findChild<QProgressBar *>(); }

private Q_SLOTS:
    void initTestCase()
    {
        // The theme is applied to the application before any page is built, so snapshots show
        // themed pages.
        AppTheme::main(*qApp);
        RouterView::setRoot(&m_router);
        // A phone-sized window; the web view's width is later compared against the page width this
        // gives.
        m_router.resize(420, 760);
        m_router.show();
    }

    void init()
    {
        // Restores the default addresses, since the data-driven case below replaces them with
        // non-web ones.
        useDocuments(kTerms.toString(), kPrivacy.toString());
        m_base = new QWidget;
        // Drops every page the previous case left, so each case starts with m_base alone on top.
        [[maybe_unused]] auto replaced = m_router.pushReplacementAll(m_base);
    }

    void cleanupTestCase() { RouterView::setRoot(nullptr); }

    // The page creates its web view as soon as it opens, and the fake view records each load and
    // is driven by hand through progress and finish.
    void theDocumentLoadsInTheWebView()
    {
        FakePlatform platform;
        auto *page = open<TermsAndCond>();
        QVERIFY(page->loading());
        FakeWebView *view = platform.lastWebView();
        QVERIFY(view);
        QCOMPARE(view->loads, QList<QUrl>{kTerms});
        QVERIFY(page->showsDocument());
        QVERIFY(view->widget()->isVisibleTo(page));
        QVERIFY(progressOf(page)->isVisibleTo(page));

        // Progress updates the bar's value but does not end loading; only finish does.
        view->progress(40);
        QCOMPARE(progressOf(page)->value(), 40);
        QVERIFY(page->loading());
        ScreenHarness::snap(page, u"terms_loading"_s);

        // A successful finish ends loading, clears the status text, takes the document's title and
        // hides the progress bar.
        view->finish(true, u"Terms of Use"_s);
        QVERIFY(!page->loading());
        QVERIFY(page->showsDocument());
        QCOMPARE(page->statusText(), QString());
        QCOMPARE(page->documentTitle(), u"Terms of Use"_s);
        QVERIFY(!progressOf(page)->isVisibleTo(page));
        // The web view fills the page below the top bar.
        const TopBar *bar = page->findChild<TopBar *>();
        // Polled, because the web view is resized only after the layout has processed its events.
        QTRY_COMPARE(view->widget()->width(), page->width());
        QVERIFY(view->widget()->mapTo(page, QPoint(0, 0)).y() >= bar->height());
        QVERIFY(platform.urlLauncher.opened.isEmpty());
        ScreenHarness::snap(page, u"terms_loaded"_s);

        // A second page gets its own web view, so lastWebView now returns the privacy page's view
        // and only that view's loads are compared.
        auto *privacy = open<PrivacyPolicyPage>();
        QCOMPARE(platform.lastWebView()->loads, QList<QUrl>{kPrivacy});
        QVERIFY(privacy->loading());
    }

    void aFailedLoadOffersTheBrowserAndAnotherTry()
    {
        FakePlatform platform;
        auto *page = open<PrivacyPolicyPage>();
        FakeWebView *view = platform.lastWebView();
        // A failed finish hides the document and offers both the browser and another load.
        view->finish(false);
        QVERIFY(!page->loading());
        QVERIFY(!page->showsDocument());
        QVERIFY(page->statusText().startsWith(u"The document could not be loaded."_s));
        QVERIFY(page->openButton()->isVisibleTo(page));
        QVERIFY(page->retryButton()->isVisibleTo(page));
        ScreenHarness::snap(page, u"privacy_failed"_s);

        // The open button hands the page's address to the URL launcher; its default result reports
        // success, giving the "opened" text.
        QTest::mouseClick(page->openButton(), Qt::LeftButton);
        QCOMPARE(platform.urlLauncher.opened, QList<QUrl>{kPrivacy});
        QCOMPARE(page->statusText(), u"The document has opened in your browser."_s);

        // A launcher that reports failure changes the status text but leaves both buttons in place
        // for another try.
        platform.urlLauncher.result = false;
        QTest::mouseClick(page->openButton(), Qt::LeftButton);
        QCOMPARE(page->statusText(),
                 u"The document could not be opened in your browser. Please try again."_s);

        // Retry loads the same address again in the same view, so its load list grows from one
        // entry to two and loading starts over.
        QTest::mouseClick(page->retryButton(), Qt::LeftButton);
        QVERIFY(page->loading());
        QCOMPARE(view->loads, (QList<QUrl>{kPrivacy, kPrivacy}));
        QVERIFY(progressOf(page)->isVisibleTo(page));
        view->finish(true);
        QVERIFY(!page->loading());
        QVERIFY(page->showsDocument());
    }

    // Addresses that are not web addresses: none at all, a local file, a script, and https with an
    // empty host.
    void withoutAWebAddressThereIsNothingToLoad_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("unset") << QString();
        QTest::newRow("local file") << u"file:///etc/passwd"_s;
        QTest::newRow("script") << u"javascript:alert(1)"_s;
        QTest::newRow("no host") << u"https://"_s;
    }

    void withoutAWebAddressThereIsNothingToLoad()
    {
        QFETCH(QString, address);
        // Both documents get the same address, so the terms page sees the row's value.
        useDocuments(address, address);
        FakePlatform platform;
        auto *page = open<TermsAndCond>();
        QVERIFY(!page->loading());
        // No web view is created at all, and neither the browser nor a retry is offered.
        QVERIFY(platform.webViews().isEmpty());
        QCOMPARE(page->statusText(), u"This document is not available."_s);
        QVERIFY(!page->openButton()->isVisibleTo(page));
        QVERIFY(!page->retryButton()->isVisibleTo(page));
        QVERIFY(!progressOf(page)->isVisibleTo(page));
    }

    void withoutAWebViewTheBrowserShowsTheDocument()
    {
        FakePlatform platform;
        // An empty factory leaves the page with no web view, so it offers the browser alone and
        // hides retry.
        PlatformRegistry::setWebViewFactory({});
        auto *page = open<TermsAndCond>();
        QVERIFY(!page->loading());
        QVERIFY(!page->webView());
        QCOMPARE(page->statusText(),
                 u"This document cannot be shown here. You can read it in your browser."_s);
        QVERIFY(!page->retryButton()->isVisibleTo(page));
        ScreenHarness::snap(page, u"terms_no_web_view"_s);
        QTest::mouseClick(page->openButton(), Qt::LeftButton);
        QCOMPARE(platform.urlLauncher.opened, QList<QUrl>{kTerms});
    }

    void theBackControlClosesThePage()
    {
        FakePlatform platform;
        auto *page = open<TermsAndCond>();
        QCOMPARE(m_router.top(), page);
        // A QPointer, so it turns null once the web view is deleted and the wait below can notice
        // that.
        QPointer<FakeWebView> view = platform.lastWebView();
        QToolButton *back = page->findChild<TopBar *>()->backButton();
        QVERIFY(back);
        QTest::mouseClick(back, Qt::LeftButton);
        // Polled, because the router closes the page after the click's events are processed.
        QTRY_COMPARE(m_router.top(), m_base);
        // The page's web view goes with it.
        QTRY_VERIFY(!view);
    }

    // A data folder without the web view module (a partial install) leaves
    // the browser; the page says so and nothing else fails.
    void aMissingWebViewModuleLeavesTheBrowser()
    {
        FakePlatform platform;
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        // The module is looked for under an empty temporary folder, so the factory finds nothing
        // to load and the page falls back to the browser.
        DesktopWebViewModule::setPath(DesktopWebViewModule::defaultPath(empty.path()));
        PlatformRegistry::setWebViewFactory(&DesktopWebViewModule::create);
        auto *page = open<TermsAndCond>();
        QVERIFY(!page->webView());
        QVERIFY(!page->loading());
        QCOMPARE(page->statusText(),
                 u"This document cannot be shown here. You can read it in your browser."_s);
        QTest::mouseClick(page->openButton(), Qt::LeftButton);
        QCOMPARE(platform.urlLauncher.opened, QList<QUrl>{kTerms});
    }

    // The desktop's own web view module, showing a page the service serves.
    void theDesktopWebViewShowsAServedDocument()
    {
        // A real service process whose media folder is served under its uploads address; start
        // writes the reason into error when it fails.
        QnServiceProcess service;
        QString error;
        QVERIFY2(service.start(&error), qPrintable(error));
        // The demo's own terms, as the demo service serves them.
        QVERIFY(QFile::copy(QStringLiteral(QUENLO_SOURCE_DIR "/service/demo_terms.html"),
                            service.mediaDir() + u"/terms.html"_s));
        // The privacy address names a file that is never put into the media folder, for the
        // failed-load check below.
        useDocuments(service.uploadsUrl() + u"terms.html"_s, service.uploadsUrl() + u"missing.html"_s);

        // Found the way the host finds it: by its name in the data folder.
        const QFileInfo module(QStringLiteral(QUENLO_WEB_VIEW_MODULE));
        // The module's path is derived from the folder of the built module, the same way the
        // default lookup builds it from a data folder.
        DesktopWebViewModule::setPath(DesktopWebViewModule::defaultPath(module.absolutePath()));
        PlatformRegistry::setWebViewFactory(&DesktopWebViewModule::create);
        auto *page = open<TermsAndCond>();
        QVERIFY2(page->webView(), "the web view module did not load");
        QVERIFY(page->loading());
        // The real engine may take a long time to start, hence the 30 second limit.
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), 30000);
        QVERIFY2(page->showsDocument(), qPrintable(page->statusText()));
        QTRY_COMPARE(page->documentTitle(), u"Terms and Conditions · Quenlo demo"_s);
        // Rendering follows the load asynchronously, so dark pixels are polled for rather than
        // checked once.
        QTRY_VERIFY_WITH_TIMEOUT(drawsText(page->webView()->widget()), 10000);
        ScreenHarness::snap(page, u"terms_web_engine"_s);

        // A document the service does not have is a failed load, not an error page.
        auto *privacy = open<PrivacyPolicyPage>();
        // The missing file ends loading like any other page, but as a failed load.
        QTRY_VERIFY_WITH_TIMEOUT(!privacy->loading(), 30000);
        QVERIFY(!privacy->showsDocument());
        QVERIFY(privacy->openButton()->isVisibleTo(privacy));

        // The view itself refuses anything but web documents.
        WebView *view = page->webView();
        // Each load below emits loadFinished once, whose first argument is whether it succeeded.
        QSignalSpy finished(view, &WebView::loadFinished);
        // A local file address, even of the same document the service serves, finishes as a failed
        // load.
        view->load(QUrl::fromLocalFile(service.mediaDir() + u"/terms.html"_s));
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(finished.constFirst().constFirst().toBool(), false);

        // A file that is not a document is never downloaded.
        const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces) + u".bin"_s;
        // A random name, so no earlier run's file in the download folder can satisfy the final
        // check.
        QFile binary(service.mediaDir() + u"/"_s + name);
        QVERIFY(binary.open(QIODevice::WriteOnly));
        // Plain non-HTML content, so the engine would treat it as a download rather than a page.
        binary.write(QByteArray(4096, '\x7f'));
        binary.close();
        view->load(QUrl(service.uploadsUrl() + name));
        // The second loadFinished signal belongs to this binary load.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 10000);
        QCOMPARE(finished.last().constFirst().toBool(), false);
        const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        // The refused load left no file of that name in the user's download folder.
        QVERIFY(!QFileInfo::exists(downloads + u"/"_s + name));

        // Replacing every page and running deferred deletions releases the real web view before
        // the registry is cleared.
        [[maybe_unused]] auto replaced = m_router.pushReplacementAll(new QWidget);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PlatformRegistry::clear();
    }

    // Each row gives an address, whether a click started the navigation, whether it is in the main
    // frame, and the expected decision: web addresses are followed, mail and phone links are
    // handed over only when clicked, and everything else in the main frame is refused.
    void theWebViewStaysOnTheWeb_data()
    {
        using D = DesktopWebNavigation::Decision;
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("linkClicked");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<D>("decision");
        QTest::newRow("https") << u"https://quenlo.example/terms#fees"_s << true << true << D::Follow;
        QTest::newRow("http redirect") << u"http://quenlo.example/old"_s << false << true << D::Follow;
        QTest::newRow("frame") << u"https://video.example/embed"_s << false << false << D::Follow;
        QTest::newRow("blank frame") << u"about:blank"_s << false << false << D::Follow;
        QTest::newRow("blank document") << u"about:blank"_s << false << true << D::Refuse;
        QTest::newRow("mail link") << u"mailto:office@quenlo.example"_s << true << true << D::HandOver;
        QTest::newRow("phone link") << u"tel:+919876500001"_s << true << true << D::HandOver;
        QTest::newRow("phone without a click") << u"tel:+919876500001"_s << false << true << D::Refuse;
        QTest::newRow("local file") << u"file:///etc/passwd"_s << true << true << D::Refuse;
        QTest::newRow("script") << u"javascript:alert(1)"_s << true << true << D::Refuse;
        QTest::newRow("data") << u"data:text/html,<b>x</b>"_s << true << true << D::Refuse;
        QTest::newRow("custom") << u"quenlo-admin://wipe"_s << true << true << D::Refuse;
        QTest::newRow("no host") << u"https:///terms"_s << true << true << D::Refuse;
    }

    // The navigation rule is a plain function of its three inputs, so it is checked directly
    // without any web view.
    void theWebViewStaysOnTheWeb()
    {
        QFETCH(QString, url);
        QFETCH(bool, linkClicked);
        QFETCH(bool, mainFrame);
        QFETCH(DesktopWebNavigation::Decision, decision);
        QCOMPARE(DesktopWebNavigation::decide(QUrl(url), linkClicked, mainFrame), decision);
    }
};

// QTEST_MAIN calls initMain before it creates the application, which is when the engine switches
// must be set.
QTEST_MAIN(TstDocumentPages)
#include "tst_document_pages.moc"
