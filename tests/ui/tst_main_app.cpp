// The application root in an offscreen window against a real qn-service:
// the first screen the stored flag picks, the three operations started once
// the window is drawn (each exactly once, however often it is drawn again),
// and an administrator's controls when the application starts signed in.

#include "core/app_providers.h"
#include "core/auth/auth_controller.h"
#include "core/config/installation_settings.h"
#include "core/home/home_provider.h"
#include "core/models/course.h"
#include "core/services/shared_preferences_services.h"
#include "fixtures/fake_platform.h"
#include "fixtures/qn_service.h"
#include "fixtures/service_spy.h"
#include "ui/app/main_app.h"
#include "ui/home/course_card.h"
#include "ui/home/course_grid.h"
#include "ui/home/home_page.h"
#include "ui/home/home_screen.h"
#include "ui/navigation/router_view.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/image_loader.h"

#include <QApplication>
#include <QCoroTask>
#include <QDir>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kConfigId = u"c0f10000-0000-4000-8000-000000000001"_s;

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The host's window with the root in it, as the entry builds it.
struct Window
{
    QWidget frame;
    MainApp *root = nullptr;

    Window()
    {
        frame.resize(1280, 720);
        auto *column = new QVBoxLayout(&frame);
        column->setContentsMargins(0, 0, 0, 0);
        root = new MainApp(&frame);
        column->addWidget(root);
    }

    RouterView *router() const { return root->router(); }
};

} // namespace

class TestMainApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        QVERIFY(m_spy.start());
        AppTheme::main(*qobject_cast<QApplication *>(QCoreApplication::instance()));
        ImageLoader::setCacheDirectory(m_dir.filePath(u"images"_s));
        InstallationSettings settings;
        settings.apiBaseUrl = m_spy.baseUrl();
        settings.apiKey = m_service.apiKey();
        settings.configId = kConfigId;
        InstallationSettings::setCurrent(settings);
        const QString course = newId();
        QVERIFY(m_service.put(u"courses"_s, course,
                              Json{{"id", course.toStdString()},
                                   {"name", "Computer Science"},
                                   {"description", "Notes, recorded classes and question papers."},
                                   {"image", ""}}));
    }

    void init()
    {
        SharedPreferencesServices::initPrefs(
            m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + u".ini"_s));
        SharedPreferencesServices::clear();
        m_spy.clearRequests();
    }

    // First in the suite: the process-wide flag is still as a fresh start has it.
    void administratorStartingSignedInGetsTheControls()
    {
        QVERIFY(!AuthController::isAdminUser());
        const QString id = signedIn({{"name", "Staff"}, {"is_admin", 1}});
        FakePlatform platform;
        Window &window = newWindow();
        window.frame.show();

        // The root draws the home screen from the stored flag alone; the user
        // record, and with it the flag, arrives afterwards.
        auto *home = qobject_cast<HomeScreen *>(window.router()->top());
        QVERIFY(home);
        QTRY_VERIFY(home->addBannerButton() && home->addBannerButton()->isVisible());
        QVERIFY(home->addCourseButton() && home->addCourseButton()->isVisible());
        auto *page = qobject_cast<HomePage *>(home->currentPage());
        QVERIFY(page);
        const auto deleteShown = [page] {
            const QList<CourseCard *> &cards = page->courseGrid()->cards();
            return !cards.isEmpty() && cards.first()->deleteButton()
                && cards.first()->deleteButton()->isVisible();
        };
        QTRY_VERIFY(deleteShown());

        // The start-up check leaves an administrator where the root put them.
        settle(id, 2, true, true);
        snap(&window.frame, u"main_app_administrator"_s);
        QCOMPARE(window.router()->depth(), 1);
        QCOMPARE(window.router()->top(), home);
        QCOMPARE(m_spy.count("GET", "rest/users/" + id.toLatin1()), 2);
    }

    // Dates and numbers are written as in the United States whatever the
    // machine's own locale says.
    void theRootSpeaksUsEnglish()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        FakePlatform platform;
        newWindow();
        QCOMPARE(QLocale().name(), u"en_US"_s);
        QCOMPARE(QLocale().toString(QDate(2026, 3, 7), u"MMM d, yyyy"_s), u"Mar 7, 2026"_s);
    }

    void firstScreenAndStartedOperations_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("withUid");
        QTest::addColumn<QString>("firstScreen");
        QTest::addColumn<int>("userReads");

        // Once when the holder is made, once after the first frame.
        QTest::newRow("signed in") << true << true << u"HomeScreen"_s << 2;
        QTest::newRow("signed out") << false << false << u"PhoneLoginScreen"_s << 0;
        // Nothing to check without a stored id: the home screen stays.
        QTest::newRow("flag without an id") << true << false << u"HomeScreen"_s << 0;
    }

    void firstScreenAndStartedOperations()
    {
        QFETCH(bool, loggedIn);
        QFETCH(bool, withUid);
        QFETCH(QString, firstScreen);
        QFETCH(int, userReads);
        QString id;
        if (withUid)
            id = signedIn({{"name", "Asha"}});
        SharedPreferencesServices::setIsLoggedIn(loggedIn);

        FakePlatform platform;
        Window &window = newWindow();
        QCOMPARE(window.router()->depth(), 1);
        QCOMPARE(QString::fromLatin1(window.router()->top()->metaObject()->className()), firstScreen);
        window.frame.show();

        const QByteArray userPath = "rest/users/" + id.toLatin1();
        const QByteArray configPath = "rest/config/" + kConfigId.toLatin1();
        QTRY_COMPARE(m_spy.count("GET", configPath), 1);
        QTRY_COMPARE(platform.notifications.allowedChecks, 1);
        if (withUid)
            QTRY_COMPARE(m_spy.count("GET", userPath), userReads);

        // Later frames start nothing again.
        window.frame.resize(900, 700);
        window.root->repaint();
        window.frame.hide();
        window.frame.show();
        window.root->repaint();
        settle(id, userReads, firstScreen == u"HomeScreen"_s, false);
        QCOMPARE(m_spy.count("GET", configPath), 1);
        QCOMPARE(platform.notifications.allowedChecks, 1);
        if (withUid)
            QCOMPARE(m_spy.count("GET", userPath), userReads);

        // The check found the record on this device: the first screen stands.
        QCOMPARE(window.router()->depth(), 1);
        QCOMPARE(QString::fromLatin1(window.router()->top()->metaObject()->className()), firstScreen);
    }

    // A render of the window before it is shown (a warm-up grab, a
    // screenshot) is not a frame the user sees: nothing starts until the
    // window is on screen, and then once.
    void nothingStartsBeforeTheWindowIsOnScreen()
    {
        FakePlatform platform;
        Window &window = newWindow();
        const QByteArray configPath = "rest/config/" + kConfigId.toLatin1();
        window.frame.ensurePolished();
        QVERIFY(!window.frame.grab().isNull());
        QCoreApplication::processEvents();
        QVERIFY(!window.root->firstFrameStepDone());
        // Anything started by the render would have been asked for before this list.
        QCoro::waitFor(Course().list(1, 1, Json::object(), {}, Json::object()));
        QCOMPARE(m_spy.count("GET", configPath), 0);
        QCOMPARE(platform.notifications.allowedChecks, 0);

        QSignalSpy drawn(window.root, &MainApp::firstFrameDrawn);
        window.frame.show();
        QTRY_COMPARE(drawn.size(), 1);
        QTRY_COMPARE(m_spy.count("GET", configPath), 1);
        QTRY_COMPARE(platform.notifications.allowedChecks, 1);
        settle(QString(), 0, false, false);
        QCOMPARE(drawn.size(), 1);
        QCOMPARE(m_spy.count("GET", configPath), 1);
    }

    // A root is retired rather than destroyed: should a case fail early, what
    // its start set going may still be running, and must not outlive its
    // state holders. The next root makes holders of its own.
    void cleanup()
    {
        if (!m_windows.empty())
            m_windows.back()->frame.hide();
        AppProviders::clear();
    }

    void cleanupTestCase()
    {
        m_windows.clear();
        InstallationSettings::setCurrent(InstallationSettings());
    }

private:
    Window &newWindow() { return *m_windows.emplace_back(std::make_unique<Window>()); }

    // A stored sign-in of an account bound to this device, as a completed
    // sign-in leaves it; returns the account's id.
    QString signedIn(Json record)
    {
        const QString id = newId();
        record["id"] = id.toStdString();
        record["phone"] = "+919876512345";
        record["device_id"] = SharedPreferencesServices::deviceUuid().toStdString();
        record["is_deleted"] = 0;
        if (!record.contains("is_admin"))
            record["is_admin"] = 0;
        if (!m_service.put(u"users"_s, id, record))
            qWarning("the service refused the user record");
        SharedPreferencesServices::setUid(id);
        SharedPreferencesServices::setIsLoggedIn(true);
        return id;
    }

    // Waits until what the start set going has run out: the checks end with
    // their write-backs, the catalogue with its last list; then a request
    // made after all of them has had its answer.
    void settle(const QString &uid, int userReads, bool homeShown, bool admin)
    {
        if (userReads > 0)
            QTRY_COMPARE(m_spy.count("PUT", "rest/users/" + uid.toLatin1()), userReads);
        if (homeShown)
            QTRY_VERIFY(m_spy.count("GET", admin ? "rest/my_mock_tests" : "rest/subscriptions") > 0);
        QTRY_VERIFY(!AppProviders::authController()->loading());
        QTRY_VERIFY(!AppProviders::homeProvider()->loading());
        QCoro::waitFor(Course().list(1, 1, Json::object(), {}, Json::object()));
    }

    // Keeps a picture of the window when QUENLO_SCREENSHOTS names a folder.
    static void snap(QWidget *widget, const QString &name)
    {
        const QString folder = qEnvironmentVariable("QUENLO_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QCoreApplication::processEvents();
        widget->grab().save(QDir(folder).filePath(name + u".png"_s));
    }

    QTemporaryDir m_dir;
    QnServiceProcess m_service;
    ServiceSpy m_spy{m_service};
    std::vector<std::unique_ptr<Window>> m_windows;
};

QTEST_MAIN(TestMainApp)
#include "tst_main_app.moc"
