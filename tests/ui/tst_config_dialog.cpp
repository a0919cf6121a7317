// The configuration gate's three notices, shown by the real gate through the
// ui navigator and handled as a user would: Escape, clicks outside the card,
// "Update Now" (recorded by a fake URL launcher) and "Close".

#include "core/auth/config_warning_popup.h"
#include "core/config/app_const.h"
#include "core/config/installation_settings.h"
#include "core/models/config_model.h"
#include "fixtures/fake_platform.h"
#include "platform/platform_registry.h"
#include "ui/app/ui_navigator.h"
#include "ui/navigation/router_view.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/my_text.h"
#include "ui/widgets/config_warning_dialog.h"

#include <QApplication>
#include <QCoroTask>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

// Runs the real configuration gate against a fresh window and navigator for each test, and reads
// the shown dialog through its named labels and buttons.
class TstConfigDialog : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init() and destroyed in cleanup(), so dialog() only finds the current test's
    // dialog.
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<UiNavigator> m_navigator;
    // Registered as the platform URL launcher; its opened list shows which addresses "Update Now"
    // handed to the system.
    FakeUrlLauncher m_launcher;

    // Returns null once the dialog has been destroyed, which is what the closing tests wait for.
    ConfigWarningDialog *dialog() { return m_window->findChild<ConfigWarningDialog *>(); }

    // androidVersion is left out when null. The gate compares the value against the build number
    // in the package info, so "34" counts as current and "33" as older.
    ConfigModel record(bool maintenance, bool force, const char *androidVersion)
    {
        Json json = {{"id", "5eed0001-0000-4000-8000-000000000001"},
                     {"categories", "[]"},
                     {"departments", "[]"},
                     {"isMentanance", maintenance ? 1 : 0},
                     {"isForceUpdate", force ? 1 : 0}};
        if (androidVersion)
            json["androidVersion"] = androidVersion;
        return ConfigModel::fromJson(json);
    }

    // Clicks at (5, 5) in the dialog's own coordinates, a point that falls outside the card.
    void clickOutside() { QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(5, 5)); }

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::main(*qApp);
        // Sets the build number after the "+" to 34, which the records compare against.
        AppConst::setPackageInfo(u"1.6.0+34"_s);
        InstallationSettings settings;
        // Makes this address the one "Update Now" is expected to open.
        settings.downloadPageUrl = u"https://downloads.example.org/quenlo"_s;
        InstallationSettings::setCurrent(settings);
        PlatformRegistry::setUrlLauncher(&m_launcher);
    }

    // The router gets a blank first page so the gate's dialog opens over an existing page.
    // Registering the router as root and the navigator as the nav key lets the gate reach this
    // window.
    void init()
    {
        m_launcher.opened.clear();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 720);
        auto *router = new RouterView(m_window.get());
        auto *column = new QVBoxLayout(m_window.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(router);
        router->push(new QWidget);
        RouterView::setRoot(router);
        m_navigator = std::make_unique<UiNavigator>(router);
        AppConst::setNavKey(m_navigator.get());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The global pointers are cleared before the navigator and window are destroyed, so nothing
    // global points at freed objects between tests.
    void cleanup()
    {
        AppConst::setNavKey(nullptr);
        RouterView::setRoot(nullptr);
        m_navigator.reset();
        m_window.reset();
    }

    // With maintenance set, the title is Maintenance Mode even though the version matches this
    // build. The notice has no buttons at all, so nothing the user does dismisses it.
    void maintenanceHoldsTheUser()
    {
        // Maintenance comes first, even for the current build.
        auto gate = ConfigWarningPopup::init(record(true, false, "34"));
        QVERIFY(dialog());
        QCOMPARE(dialog()->findChild<QLabel *>(u"title"_s)->text(), u"Maintenance Mode"_s);
        // The title is in the title style: 24, bold, black.
        const QFont titleFont = dialog()->findChild<QLabel *>(u"title"_s)->font();
        QCOMPARE(titleFont.pixelSize(), 24);
        QCOMPARE(titleFont.weight(), QFont::Bold);
        QCOMPARE(dialog()->findChild<QLabel *>(u"message"_s)->text(),
                 u"App is in maintenance mode. Please try again after some time."_s);
        QCOMPARE(dialog()->findChild<QLabel *>(u"icon"_s)->property("kind").toString(), u"warning"_s);
        QCOMPARE(dialog()->findChild<QLabel *>(u"icon"_s)->height(), 50);
        QVERIFY(!dialog()->actionButton());
        QVERIFY(!dialog()->closeButton());
        QVERIFY(dialog()->findChildren<QPushButton *>().isEmpty());

        // Neither Escape nor a click outside the card closes this notice, and the gate task stays
        // pending.
        QTest::keyClick(dialog(), Qt::Key_Escape);
        clickOutside();
        QVERIFY(dialog() && dialog()->isVisible());
        QVERIFY(!gate.isReady());
    }

    void forcedUpdateOpensTheDownloadPageAndStays()
    {
        // Version "33" is older than this build's 34, and force update is set, so the update
        // notice cannot be dismissed.
        auto gate = ConfigWarningPopup::init(record(false, true, "33"));
        QVERIFY(dialog());
        QCOMPARE(dialog()->findChild<QLabel *>(u"title"_s)->text(), u"Update App"_s);
        QCOMPARE(dialog()->findChild<QLabel *>(u"message"_s)->text(),
                 u"Update is required to continue using the app."_s);
        QVERIFY(!dialog()->closeButton());
        QVERIFY(dialog()->actionButton());
        QCOMPARE(dialog()->actionButton()->text(), u"Update Now"_s);

        // One click opens the configured download page exactly once. The dialog then stays up, and
        // so does the gate.
        QTest::mouseClick(dialog()->actionButton(), Qt::LeftButton);
        QCOMPARE(m_launcher.opened, QList<QUrl>{QUrl(u"https://downloads.example.org/quenlo"_s)});
        QTest::keyClick(dialog(), Qt::Key_Escape);
        clickOutside();
        QVERIFY(dialog() && dialog()->isVisible());
        QVERIFY(!gate.isReady());
    }

    void optionalUpdateCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close") << u"close"_s;
        QTest::newRow("click outside") << u"outside"_s;
    }

    // An optional update can be dismissed with Close or by clicking outside the card, after which
    // the gate completes and nothing is opened.
    void optionalUpdateCloses()
    {
        QFETCH(QString, how);
        // A missing androidVersion means an update exists.
        auto gate = ConfigWarningPopup::init(record(false, false, nullptr));
        QVERIFY(dialog());
        QCOMPARE(dialog()->findChild<QLabel *>(u"title"_s)->text(), u"Update Available"_s);
        QCOMPARE(dialog()->findChild<QLabel *>(u"message"_s)->text(), u"Update is available to install"_s);
        QCOMPARE(dialog()->findChild<QLabel *>(u"icon"_s)->property("kind").toString(), u"update"_s);
        QVERIFY(dialog()->closeButton());
        QCOMPARE(dialog()->closeButton()->text(), u"Close"_s);

        // Escape and a click on the card itself close nothing.
        QTest::keyClick(dialog(), Qt::Key_Escape);
        QTest::mouseClick(dialog()->card(), Qt::LeftButton);
        QVERIFY(dialog() && dialog()->isVisible());

        if (how == u"close"_s)
            QTest::mouseClick(dialog()->closeButton(), Qt::LeftButton);
        else
            clickOutside();
        // waitFor runs the gate task to its end, and the dialog is then expected to be removed.
        QCoro::waitFor(std::move(gate));
        QTRY_VERIFY(!dialog());
        QVERIFY(m_launcher.opened.isEmpty());
    }

    void currentBuildShowsNothing()
    {
        // A matching version with force update set finishes the gate at once and shows no dialog.
        // "34 " with a trailing space does not count as a match, so that call shows the optional
        // notice.
        auto gate = ConfigWarningPopup::init(record(false, true, "34"));
        QVERIFY(gate.isReady());
        QVERIFY(!dialog());
        auto spaced = ConfigWarningPopup::init(record(false, false, "34 "));
        QVERIFY(dialog());
    }
};

QTEST_MAIN(TstConfigDialog)
#include "tst_config_dialog.moc"
