// The device lock through the screens against a real qn-service. At start
// the sign-in check runs twice; an account bound to no device must be
// offered the link however those runs fall, and one bound elsewhere must
// meet the locked screen at every start.

#include "e2e/screen_harness.h"
#include "ui/auth/setup_device.h"
#include "ui/home/home_screen.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString kOtherDevice = u"0f6c2d7e-94a1-4c38-b3f5-6f0e9d1a2b3c"_s;

} // namespace

class TestDeviceLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_ui = std::make_unique<ScreenHarness>();
        QString error;
        QVERIFY2(m_ui->start(&error), qPrintable(error));
    }

    void cleanupTestCase() { m_ui.reset(); }

    void init() { m_ui->reset(QString::fromLatin1(QTest::currentTestFunction())); }

    void cleanup() { QCOMPARE(m_ui->seedFailures, 0); }

    void unboundAccountKeepsTheLinkOffer_data()
    {
        QTest::addColumn<bool>("overlapping");
        // The second run reads the record back after the first one's write-back.
        QTest::newRow("one after the other") << false;
        QTest::newRow("side by side") << true;
    }

    void unboundAccountKeepsTheLinkOffer()
    {
        QFETCH(bool, overlapping);
        const QString id = signedIn(u""_s);
        m_ui->show(Route::home());
        if (overlapping) {
            QCoro::Task<void> first = m_ui->auth->init();
            QCoro::Task<void> second = m_ui->auth->init();
            QCoro::waitFor(std::move(first));
            QCoro::waitFor(std::move(second));
        } else {
            QCoro::waitFor(m_ui->auth->init());
            QCoro::waitFor(m_ui->auth->init());
        }

        auto *screen = m_ui->top<SetupDevice>();
        QVERIFY(screen);
        QCOMPARE(m_ui->router.depth(), 1);
        QCOMPARE(screen->titleText(), u"Link Your Device !"_s);
        QVERIFY(screen->linkButton() && screen->linkButton()->isVisible());
        QVERIFY(screen->reLoginButton() && screen->reLoginButton()->isVisible());
        ScreenHarness::snap(m_ui->router.window(), u"device_link_after_two_checks"_s);

        QTest::mouseClick(screen->linkButton(), Qt::LeftButton);
        QTRY_VERIFY(m_ui->top<HomeScreen>());
        QCOMPARE(ScreenHarness::text(m_ui->storedUser(id), "device_id"),
                 SharedPreferencesServices::deviceUuid());
    }

    void accountBoundElsewhereIsLockedAtEveryStart()
    {
        const QString id = signedIn(kOtherDevice);
        for (int start = 1; start <= 3; ++start) {
            // A fresh start: new state holders over the same preference store.
            m_ui->show(Route::home());
            m_ui->retiredAuths.push_back(std::move(m_ui->auth));
            m_ui->auth = std::make_unique<AuthController>();
            AppProviders::setAuthController(m_ui->auth.get());
            QCoro::Task<void> first = m_ui->auth->init();
            QCoro::waitFor(m_ui->auth->init());
            QCoro::waitFor(std::move(first));

            auto *screen = m_ui->top<SetupDevice>();
            QVERIFY2(screen, qPrintable(u"start %1"_s.arg(start)));
            QCOMPARE(screen->titleText(), u"Device Not Matched !"_s);
            QVERIFY(!screen->linkButton());
            QVERIFY(!screen->reLoginButton());
            QCOMPARE(ScreenHarness::text(m_ui->storedUser(id), "device_id"), kOtherDevice);
        }
        ScreenHarness::snap(m_ui->router.window(), u"device_not_matched"_s);
    }

private:
    // A signed-in student whose record names the given binding.
    QString signedIn(const QString &binding)
    {
        QString id = m_ui->seedUser({{"phone", m_ui->newPhone().toStdString()},
                                     {"name", "Asha"},
                                     {"device_id", binding.toStdString()}});
        SharedPreferencesServices::setUid(id);
        SharedPreferencesServices::setIsLoggedIn(true);
        return id;
    }

    std::unique_ptr<ScreenHarness> m_ui;
};

QTEST_MAIN(TestDeviceLock)
#include "tst_device_lock.moc"
