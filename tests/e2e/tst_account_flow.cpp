// Whole journeys through the screens against the demo service: a new user
// from sign-up through account setup to the home screen and, once the
// device binding was released, through the device link; an existing student
// and an administrator signing in straight to the home screen.

#include "e2e/screen_harness.h"
#include "ui/auth/phone_login_screen.h"
#include "ui/auth/phone_signup_screen.h"
#include "ui/auth/setup_account.h"
#include "ui/auth/setup_device.h"
#include "ui/auth/setup_form.h"
#include "ui/home/course_grid.h"
#include "ui/home/home_page.h"
#include "ui/home/home_screen.h"
#include "ui/widgets/carousel.h"
#include "ui/widgets/phone_input.h"
#include "ui/widgets/text_field.h"

#include <QCheckBox>
#include <QComboBox>

using namespace Qt::StringLiterals;

namespace {

// Clearing first makes the text replace whatever the field already holds; keyClicks sends real key
// events, so the widget's edit signals fire as they would for a user.
void type(QLineEdit *edit, const QString &text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

} // namespace

// One harness and one service serve every case; each case starts over through init().
class TestAccountFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The service runs in demo mode, which provides the two existing accounts the data-driven
        // case signs in with, and it takes its key from the environment.
        m_ui = std::make_unique<ScreenHarness>(QnServiceProcess::Options{
            .demo = true, .extraArgs = {}, .keySource = QnServiceProcess::KeySource::Environment});
        QString error;
        QVERIFY2(m_ui->start(&error), qPrintable(error));
        InstallationSettings settings = InstallationSettings::current();
        // Set after start(), because start() installs a whole new settings value and would drop
        // anything set before it.
        settings.configId = u"5eed0001-0000-4000-8000-000000000001"_s;
        InstallationSettings::setCurrent(settings);
    }

    void cleanupTestCase() { m_ui.reset(); }

    // The case name gives each case its own preference file. Awaiting configure() before any
    // screen appears means the catalogue state is loaded when a screen first reads it.
    void init()
    {
        m_ui->reset(QString::fromLatin1(QTest::currentTestFunction()));
        QCoro::waitFor(m_ui->home->configure());
    }

    void newUserFromSignUpToHome()
    {
        const QString national = u"9812345678"_s;
        m_ui->show(Route::signIn());
        QTest::mouseClick(m_ui->top<PhoneLoginScreen>()->signUpButton(), Qt::LeftButton);
        // The push to the sign-up screen may complete after the click returns, so this waits for
        // it instead of reading top() at once.
        QTRY_VERIFY(m_ui->top<PhoneSignupScreen>());
        auto *signUp = m_ui->top<PhoneSignupScreen>();
        type(signUp->phoneInput()->numberField(), national);
        type(signUp->passwordField()->edit(), u"first-pass-1"_s);
        type(signUp->confirmField()->edit(), u"first-pass-1"_s);
        QTest::mouseClick(signUp->continueButton(), Qt::LeftButton);

        // A new account has no name yet: account setup, with the number filled in.
        QTRY_VERIFY(m_ui->top<SetupAccount>());
        auto *setup = m_ui->top<SetupAccount>();
        // Depth 1 shows that account setup replaced the whole stack rather than being pushed over
        // sign-up.
        QCOMPARE(m_ui->router.depth(), 1);
        // Waited for because the form fills the number in after it appears; the +91 prefix comes
        // from the phone input, not from what was typed.
        QTRY_COMPARE(setup->form()->phoneField()->text(), u"+91"_s + national);
        // The configuration's lists arrive with the catalogue state.
        QTRY_VERIFY(setup->form()->categoryBox()->count() > 0);
        QVERIFY(setup->form()->departmentBox()->count() > 0);
        type(setup->form()->nameField()->edit(), u"meera iyer"_s);
        type(setup->form()->passwordField()->edit(), u"first-pass-1"_s);
        type(setup->form()->universityField()->edit(), u"Anna University"_s);
        // setCurrentIndex alone never emits activated(), which QComboBox sends only on user
        // interaction, so it is emitted by hand to reach handlers connected to it.
        setup->form()->categoryBox()->setCurrentIndex(0);
        Q_EMIT setup->form()->categoryBox()->activated(0);
        setup->form()->departmentBox()->setCurrentIndex(0);
        Q_EMIT setup->form()->departmentBox()->activated(0);
        // Kept to compare against the stored record's "class" and "city" fields below.
        const QString category = setup->form()->categoryBox()->itemText(0);
        const QString department = setup->form()->departmentBox()->itemText(0);
        QTest::mouseClick(setup->termsBox(), Qt::LeftButton);
        QTest::mouseClick(setup->ageBox(), Qt::LeftButton);
        ScreenHarness::snap(m_ui->router.window(), u"setup_account_filled"_s);
        QTest::mouseClick(setup->createButton(), Qt::LeftButton);

        QTRY_VERIFY(m_ui->top<HomeScreen>());
        QCOMPARE(m_ui->router.depth(), 1);
        // The new account's id is read from the preference store, where sign-up left it.
        const QString id = SharedPreferencesServices::uid();
        Json stored = m_ui->storedUser(id);
        // Typed as "meera iyer"; the record holds the capitalised form.
        QCOMPARE(ScreenHarness::text(stored, "name"), u"Meera Iyer"_s);
        QCOMPARE(ScreenHarness::text(stored, "type"), u"user"_s);
        QCOMPARE(ScreenHarness::text(stored, "class"), category);
        QCOMPARE(ScreenHarness::text(stored, "city"), department);
        QCOMPARE(ScreenHarness::text(stored, "university"), u"Anna University"_s);
        QCOMPARE(ScreenHarness::text(stored, "device_id"), SharedPreferencesServices::deviceUuid());
        auto *page = qobject_cast<HomePage *>(m_ui->top<HomeScreen>()->currentPage());
        QTRY_VERIFY(!page->courseGrid()->cards().isEmpty());
        ScreenHarness::snap(m_ui->router.window(), u"e2e_home"_s);

        // The binding is released (as an administrator's reset does); the next start asks to link again.
        stored["device_id"] = "";
        // Writes the whole record back with an empty binding, and init() runs the start-up check
        // again as a restart would.
        QVERIFY(m_ui->service.put(u"users"_s, id, stored));
        QCoro::waitFor(m_ui->auth->init());
        QTRY_VERIFY(m_ui->top<SetupDevice>());
        auto *link = m_ui->top<SetupDevice>();
        QCOMPARE(link->titleText(), u"Link Your Device !"_s);
        QTest::mouseClick(link->linkButton(), Qt::LeftButton);
        QTRY_VERIFY(m_ui->top<HomeScreen>());
        // Linking stores this device's id in the record again.
        QCOMPARE(ScreenHarness::text(m_ui->storedUser(id), "device_id"),
                 SharedPreferencesServices::deviceUuid());

        // Signing in again later goes straight home.
        QCoro::waitFor(m_ui->auth->logout());
        QTRY_VERIFY(m_ui->top<PhoneLoginScreen>());
        auto *login = m_ui->top<PhoneLoginScreen>();
        type(login->phoneInput()->numberField(), national);
        type(login->passwordField()->edit(), u"first-pass-1"_s);
        QTest::mouseClick(login->continueButton(), Qt::LeftButton);
        QTRY_VERIFY(m_ui->top<HomeScreen>());
    }

    void demoAccountsSignInStraightHome_data()
    {
        QTest::addColumn<QString>("national");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("admin");
        QTest::newRow("student") << u"9876500002"_s << u"quenlo-student"_s << false;
        QTest::newRow("administrator") << u"9876500001"_s << u"quenlo-admin"_s << true;
    }

    void demoAccountsSignInStraightHome()
    {
        QFETCH(QString, national);
        QFETCH(QString, password);
        QFETCH(bool, admin);
        // show() returns the top screen after replacing the stack, so the cast checks that sign-in
        // is what is shown.
        auto *login = qobject_cast<PhoneLoginScreen *>(m_ui->show(Route::signIn()));
        type(login->phoneInput()->numberField(), national);
        type(login->passwordField()->edit(), password);
        QTest::mouseClick(login->continueButton(), Qt::LeftButton);
        QTRY_VERIFY(m_ui->top<HomeScreen>());
        // The navigator records each replaceAll, so the last entry is where sign-in sent the user.
        QCOMPARE(m_ui->navigator.replacedRoutes().last(), Route::home());
        QCOMPARE(AuthController::isAdminUser(), admin);
        // The add-course button exists only for an administrator, so its presence must equal the
        // row's flag.
        QCOMPARE(m_ui->top<HomeScreen>()->addCourseButton() != nullptr, admin);
        auto *page = qobject_cast<HomePage *>(m_ui->top<HomeScreen>()->currentPage());
        QTRY_VERIFY(!page->courseGrid()->cards().isEmpty());
        QTRY_VERIFY(page->carousel()->slideCount() > 0);
    }

private:
    // Held by pointer so the harness is built in initTestCase, after QTEST_MAIN has made the
    // application, and torn down in cleanupTestCase.
    std::unique_ptr<ScreenHarness> m_ui;
};

QTEST_MAIN(TestAccountFlow)
#include "tst_account_flow.moc"
