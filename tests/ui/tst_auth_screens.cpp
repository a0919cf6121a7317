// The sign-in, sign-up, device-link, account-setup and profile screens,
// driven as a user would against a real qn-service.

#include "e2e/screen_harness.h"
#include "fixtures/fake_platform.h"
#include "ui/auth/auth_scaffold.h"
#include "ui/auth/document_page.h"
#include "ui/auth/edit_account_screen.h"
#include "ui/auth/phone_login_screen.h"
#include "ui/auth/phone_signup_screen.h"
#include "ui/auth/sentence_case.h"
#include "ui/auth/setup_account.h"
#include "ui/auth/setup_device.h"
#include "ui/auth/setup_form.h"
#include "ui/home/home_screen.h"
#include "ui/widgets/phone_input.h"
#include "ui/widgets/select_box.h"
#include "ui/widgets/text_field.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// Clears the field first so the typed text replaces any earlier text instead of being appended to
// it.
void type(QLineEdit *edit, const QString &text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

// A QVERIFY failing in this helper returns from the helper only, not from the calling test; the
// failure is still recorded.
void click(QAbstractButton *button)
{
    QVERIFY(button);
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestAuthScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once. All cases share this harness.
    void initTestCase()
    {
        m_ui = std::make_unique<ScreenHarness>();
        QString error;
        QVERIFY2(m_ui->start(&error), qPrintable(error));
    }

    // Destroys the harness while the application object still exists.
    void cleanupTestCase() { m_ui.reset(); }

    // Runs before each case and passes the case's name to the harness.
    void init() { m_ui->reset(QString::fromLatin1(QTest::currentTestFunction())); }

    // Runs after each case. A seed that failed is reported against the case that made it.
    void cleanup()
    {
        QCOMPARE(m_ui->seedFailures, 0);
        // Nothing of a finished case keeps running into the next one.
        QTRY_VERIFY(!m_ui->auth->loading());
    }

    // A fresh field starts on India, with calling code 91 and no number.
    void phoneInputStartsWithIndia()
    {
        PhoneInput input;
        QCOMPARE(input.regionCode(), u"IN"_s);
        QCOMPARE(input.callingCode(), 91);
        QVERIFY(input.nationalNumber().isEmpty());
        QVERIFY(input.countryBox()->currentText().startsWith(u"India (+91)"_s));
    }

    // Drawn before the numbering plans have loaded (they load off the UI
    // thread once it is on screen), the field fills its country list by
    // itself, and a number typed meanwhile is judged as it always is.
    void phoneInputFillsItsCountriesOnceDrawn()
    {
        PhoneInput input;
        auto *box = input.findChild<SelectBox *>();
        QVERIFY(box);
        input.show();
        // Typing and validation work before the country list has filled, using India's plan.
        type(input.numberField(), u"98765 43210"_s);
        QVERIFY(input.validate());
        QCOMPARE(input.number(), u"+919876543210"_s);
        // Polls until the full list of more than 200 countries has loaded.
        QTRY_VERIFY(box->count() > 200);
        // Filling the list keeps India selected instead of jumping to its first entry.
        QCOMPARE(box->currentData().toString(), u"IN"_s);
        QVERIFY(box->currentText().startsWith(u"India (+91)"_s));
    }

    // Each row gives the region, the text typed, the message expected under the field (empty when
    // the number is valid), and the full number sent when valid. For example, British "07400
    // 123456" drops its trunk 0 and becomes +447400123456.
    void phoneValidation_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("sent");
        QTest::newRow("empty") << u"IN"_s << QString() << u"Mobile number is required"_s << QString();
        QTest::newRow("only spaces") << u"IN"_s << u"   "_s << u"Mobile number is required"_s << QString();
        QTest::newRow("too short") << u"IN"_s << u"98765"_s << u"Mobile number is invalid"_s << QString();
        QTest::newRow("indian landline")
            << u"IN"_s << u"1123456789"_s << u"Mobile number is invalid"_s << QString();
        QTest::newRow("indian mobile") << u"IN"_s << u"98765 43210"_s << QString() << u"+919876543210"_s;
        QTest::newRow("indian mobile for Britain")
            << u"GB"_s << u"9876543210"_s << u"Mobile number is invalid"_s << QString();
        QTest::newRow("british mobile with trunk 0")
            << u"GB"_s << u"07400 123456"_s << QString() << u"+447400123456"_s;
        QTest::newRow("american number") << u"US"_s << u"201 555 0123"_s << QString() << u"+12015550123"_s;
    }

    // validate() must return true exactly when no message is expected. The number sent is compared
    // only for valid rows.
    void phoneValidation()
    {
        QFETCH(QString, region);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, sent);
        PhoneInput input;
        QVERIFY(input.setRegion(region));
        type(input.numberField(), typed);
        QCOMPARE(input.validate(), message.isEmpty());
        QCOMPARE(input.shownError(), message);
        if (!sent.isEmpty())
            QCOMPARE(input.number(), sent);
    }

    // Each row gives the region, the clipboard text and the digits the field must keep after
    // pasting.
    void phonePasteAcceptsWhatTypingAccepts_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::newRow("spaced, with the code") << u"IN"_s << u"+91 98765 00002"_s << u"9876500002"_s;
        QTest::newRow("dashed") << u"IN"_s << u"98765-00002"_s << u"9876500002"_s;
        QTest::newRow("packed, with the code") << u"IN"_s << u"+919876500002"_s << u"9876500002"_s;
        QTest::newRow("brackets and dots") << u"IN"_s << u"(98765) 000.02"_s << u"9876500002"_s;
        QTest::newRow("british, with its code") << u"GB"_s << u"+44 7400 123456"_s << u"7400123456"_s;
        // Another country's code is not the chosen country's: the digits stay and fail validation.
        QTest::newRow("another country's code") << u"IN"_s << u"+44 7400 123456"_s << u"447400123456"_s;
        // Letters are dropped and only the digits are kept.
        QTest::newRow("letters") << u"IN"_s << u"call 98765 00002"_s << u"9876500002"_s;
    }

    // Pasted or typed, the field keeps the same digits, and the number sent is whole.
    void phonePasteAcceptsWhatTypingAccepts()
    {
        QFETCH(QString, region);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        PhoneInput input;
        QVERIFY(input.setRegion(region));
        // The field must be shown and exposed for the paste key sequence to reach the focused
        // edit.
        input.show();
        QVERIFY(QTest::qWaitForWindowExposed(&input));
        QApplication::clipboard()->setText(text);
        input.numberField()->setFocus();
        QTest::keySequence(input.numberField(), QKeySequence::Paste);
        // Separators and the chosen country's own code are removed. For example, "+91 98765 00002"
        // keeps 9876500002.
        QCOMPARE(input.numberField()->text(), kept);
        QCOMPARE(input.nationalNumber(), kept);
        const bool valid = input.validate();
        if (valid)
            QCOMPARE(input.number(), u"+"_s + QString::number(input.callingCode()) + kept);
        // Only the row whose kept digits start with 44, another country's code pasted under India,
        // must fail; the British row keeps 7400123456 and passes.
        QCOMPARE(valid, !kept.startsWith(u"44"_s));
        type(input.numberField(), text);
        // Typing the same text keeps the same digits as pasting it.
        QCOMPARE(input.numberField()->text(), kept);
    }

    // On a short window the header gives way, so the whole form and its buttons are in view.
    void formsFitShortWindows_data()
    {
        // Each row gives the form and the window height.
        QTest::addColumn<bool>("signUp");
        QTest::addColumn<int>("height");
        QTest::newRow("sign-in, 720") << false << 720;
        QTest::newRow("sign-up, 720") << true << 720;
        QTest::newRow("sign-up, 600") << true << 600;
    }

    void formsFitShortWindows()
    {
        QFETCH(bool, signUp);
        QFETCH(int, height);
        // Only the height varies; the width stays 1280.
        m_ui->router.resize(1280, height);
        QWidget *screen = m_ui->show(signUp ? Route::signUp() : Route::signIn());
        QPushButton *primary = signUp ? qobject_cast<PhoneSignupScreen *>(screen)->continueButton()
                                      : qobject_cast<PhoneLoginScreen *>(screen)->continueButton();
        QPushButton *secondary = signUp ? qobject_cast<PhoneSignupScreen *>(screen)->loginButton()
                                        : qobject_cast<PhoneLoginScreen *>(screen)->signUpButton();
        QTRY_VERIFY(primary->isVisible());
        QWidget *window = m_ui->router.window();
        // The bottom edge of the lower button, mapped into window coordinates, must lie inside the
        // window.
        QTRY_VERIFY(secondary->mapTo(window, QPoint(0, secondary->height())).y() <= window->height());
        // The top of the main button must not be pushed above the window.
        QVERIFY(primary->mapTo(window, QPoint(0, 0)).y() >= 0);
        auto *scaffold = screen->findChild<AuthScaffold *>();
        QVERIFY(scaffold->headerHeight() >= AuthScaffold::kHeaderMinHeight);
        // The header may shrink to at most 40% of the window height, plus 1 for rounding; at 600
        // that is 241.
        QVERIFY(scaffold->headerHeight() <= height * 0.4 + 1);
        ScreenHarness::snap(window, (signUp ? u"sign_up_"_s : u"sign_in_"_s) + QString::number(height));
        // A tall window keeps the full header.
        m_ui->router.resize(1280, 1100);
        // At 1100 the header is 440, which is also exactly 40% of that height.
        QTRY_COMPARE(scaffold->headerHeight(), 440);
    }

    // Invalid input shows the messages under the fields and sends nothing.
    void signInValidatesBeforeSending()
    {
        auto *screen = qobject_cast<PhoneLoginScreen *>(m_ui->show(Route::signIn()));
        QVERIFY(screen);
        ScreenHarness::snap(m_ui->router.window(), u"sign_in"_s);
        // Pressing with both fields empty shows both "required" messages.
        click(screen->continueButton());
        QCOMPARE(screen->phoneInput()->shownError(), u"Mobile number is required"_s);
        QCOMPARE(screen->passwordField()->error(), u"Password is required"_s);
        // A five-digit number is invalid while any non-empty password passes, so each field is
        // judged on its own.
        type(screen->phoneInput()->numberField(), u"12345"_s);
        type(screen->passwordField()->edit(), u"secret-1"_s);
        click(screen->continueButton());
        QCOMPARE(screen->phoneInput()->shownError(), u"Mobile number is invalid"_s);
        QVERIFY(screen->passwordField()->error().isEmpty());
        ScreenHarness::snap(m_ui->router.window(), u"sign_in_errors"_s);
        // Nothing was sent: no busy state, no toast, and no navigation beyond the single route
        // already recorded.
        QVERIFY(!screen->busy());
        QVERIFY(m_ui->navigator.toasts().isEmpty());
        QVERIFY(m_ui->navigator.replacedRoutes().size() == 1);
    }

    void signInRefusals_data()
    {
        // Whether a user with the phone exists. The password typed never matches.
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("toast");
        QTest::newRow("unknown number") << false << u"User not found ! Please signup first !"_s;
        QTest::newRow("wrong password") << true << u"Invalid username & password !"_s;
    }

    // The service's answer is a toast; the screen stays with everything typed.
    void signInRefusals()
    {
        QFETCH(bool, registered);
        QFETCH(QString, toast);
        // A fresh number for each case. mid(3) leaves the digits after the first three characters,
        // which the India field takes as the national number.
        const QString phone = m_ui->newPhone();
        if (registered)
            m_ui->seedUser({{"phone", phone.toStdString()}, {"password", "secret-1"}, {"name", "Asha"}});
        auto *screen = qobject_cast<PhoneLoginScreen *>(m_ui->show(Route::signIn()));
        type(screen->phoneInput()->numberField(), phone.mid(3));
        type(screen->passwordField()->edit(), u"not-the-password"_s);
        click(screen->continueButton());
        // Busy is set as soon as the request starts, before the service answers.
        QVERIFY(screen->busy());
        QTRY_COMPARE(m_ui->navigator.toasts(), QStringList{toast});
        QTRY_VERIFY(!screen->busy());
        // After a refusal the screen stays on top, with the number and password still filled in.
        QCOMPARE(m_ui->router.top(), screen);
        QCOMPARE(screen->phoneInput()->nationalNumber(), phone.mid(3));
        QCOMPARE(screen->passwordField()->text(), u"not-the-password"_s);
        ScreenHarness::snap(m_ui->router.window(), u"sign_in_refused"_s);
    }

    // A second "Continue" while the first one runs does nothing.
    void secondContinueWhileBusyIsIgnored()
    {
        auto *screen = qobject_cast<PhoneLoginScreen *>(m_ui->show(Route::signIn()));
        // An unregistered number, so the first request ends in exactly one refusal toast.
        type(screen->phoneInput()->numberField(), m_ui->newPhone().mid(3));
        type(screen->passwordField()->edit(), u"secret-1"_s);
        click(screen->continueButton());
        QVERIFY(screen->busy());
        ScreenHarness::snap(m_ui->router.window(), u"sign_in_busy"_s);
        // The veil takes the click; pressing the button by code is ignored as well.
        QTest::mouseClick(screen->continueButton(), Qt::LeftButton);
        // submit() is awaited directly while the first request is still running.
        QCoro::waitFor(screen->submit());
        QTRY_VERIFY(!screen->busy());
        // One toast shows that only the first request reached the service.
        QCOMPARE(m_ui->navigator.toasts().size(), 1);
    }

    void signInOfExistingUserGoesHome()
    {
        const QString phone = m_ui->newPhone();
        const QString id =
            m_ui->seedUser({{"phone", phone.toStdString()}, {"password", "secret-1"}, {"name", "Asha"}});
        auto *screen = qobject_cast<PhoneLoginScreen *>(m_ui->show(Route::signIn()));
        type(screen->phoneInput()->numberField(), phone.mid(3));
        type(screen->passwordField()->edit(), u"secret-1"_s);
        // Return in the password field submits just as the button does.
        QTest::keyClick(screen->passwordField()->edit(), Qt::Key_Return);
        QTRY_VERIFY(m_ui->top<HomeScreen>());
        // Home replaces the sign-in screen, so the stack holds only it.
        QCOMPARE(m_ui->router.depth(), 1);
        // Signing in binds the account to this device's uuid.
        QCOMPARE(ScreenHarness::text(m_ui->storedUser(id), "device_id"),
                 SharedPreferencesServices::deviceUuid());
    }

    void signInAndSignUpReplaceEachOther()
    {
        auto *login = qobject_cast<PhoneLoginScreen *>(m_ui->show(Route::signIn()));
        click(login->signUpButton());
        QTRY_VERIFY(m_ui->top<PhoneSignupScreen>());
        // Each screen replaces the other instead of being pushed on top of it.
        QCOMPARE(m_ui->router.depth(), 1);
        click(m_ui->top<PhoneSignupScreen>()->loginButton());
        QTRY_VERIFY(m_ui->top<PhoneLoginScreen>());
        QCOMPARE(m_ui->router.depth(), 1);
    }

    // Each row gives the password and confirmation typed and the message expected under each
    // field.
    void signUpValidators_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("passwordMessage");
        QTest::addColumn<QString>("confirmationMessage");
        QTest::newRow("mismatch") << u"secret-1"_s << u"secret-2"_s << QString()
                                  << u"Password & Confirm password didn't match"_s;
        QTest::newRow("empty confirmation")
            << u"secret-1"_s << QString() << QString() << u"Password is required"_s;
        QTest::newRow("both empty") << QString() << QString() << u"Password is required"_s
                                    << u"Password is required"_s;
    }

    void signUpValidators()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, passwordMessage);
        QFETCH(QString, confirmationMessage);
        auto *screen = qobject_cast<PhoneSignupScreen *>(m_ui->show(Route::signUp()));
        // A valid fresh phone, so only the password messages differ between rows.
        type(screen->phoneInput()->numberField(), m_ui->newPhone().mid(3));
        type(screen->passwordField()->edit(), password);
        type(screen->confirmField()->edit(), confirmation);
        click(screen->continueButton());
        QCOMPARE(screen->passwordField()->error(), passwordMessage);
        QCOMPARE(screen->confirmField()->error(), confirmationMessage);
        QVERIFY(!screen->busy());
        ScreenHarness::snap(m_ui->router.window(), u"sign_up_errors"_s);
    }

    // The agreement notice is fixed: a click changes nothing and it never blocks sign-up.
    void signUpNoticeIsFixed()
    {
        auto *screen = qobject_cast<PhoneSignupScreen *>(m_ui->show(Route::signUp()));
        // The notice is compared as pixels before and after the click, and it must contain no
        // checkbox at all.
        const QImage before = screen->agreementNotice()->grab().toImage();
        QTest::mouseClick(screen->agreementNotice(), Qt::LeftButton);
        QCOMPARE(screen->agreementNotice()->grab().toImage(), before);
        QCOMPARE(screen->agreementNotice()->findChildren<QCheckBox *>().size(), 0);
        ScreenHarness::snap(m_ui->router.window(), u"sign_up"_s);
    }

    // Changing the country changes the calling code of the number sent.
    void signUpSendsTheChosenCountrysCode()
    {
        auto *screen = qobject_cast<PhoneSignupScreen *>(m_ui->show(Route::signUp()));
        // Chooses Britain before typing, so the British plan judges the number.
        QVERIFY(screen->phoneInput()->setRegion(u"GB"_s));
        type(screen->phoneInput()->numberField(), u"7400123456"_s);
        type(screen->passwordField()->edit(), u"secret-1"_s);
        type(screen->confirmField()->edit(), u"secret-1"_s);
        click(screen->continueButton());
        QTRY_VERIFY(m_ui->top<SetupAccount>());
        // The setup-account route carries the whole number with the British calling code.
        QCOMPARE(m_ui->navigator.lastReplaced(), Route::setupAccount(u"+447400123456"_s));
        // %2B is the URL-encoded "+". One record shows that sign-up created the user.
        const Json users = m_ui->service.getJson(u"rest/users?phone=%2B447400123456"_s);
        QCOMPARE(users.value("total", -1), 1);
    }

    void deviceLinkForAnAccountBoundElsewhere()
    {
        // The stored device id differs from this device's uuid, so the start-up check finds a
        // mismatch.
        const QString id = m_ui->seedUser({{"phone", m_ui->newPhone().toStdString()},
                                           {"password", "secret-1"},
                                           {"name", "Asha"},
                                           {"device_id", "0f6c2d7e-94a1-4c38-b3f5-6f0e9d1a2b3c"}});
        SharedPreferencesServices::setUid(id);
        SharedPreferencesServices::setIsLoggedIn(true);
        m_ui->show(Route::home());
        // auth->init() runs the start-up check that replaces the home screen.
        QCoro::waitFor(m_ui->auth->init());
        auto *screen = m_ui->top<SetupDevice>();
        QVERIFY(screen);
        QCOMPARE(m_ui->router.depth(), 1);
        QVERIFY(screen->notMatched());
        QCOMPARE(screen->titleText(), u"Device Not Matched !"_s);
        QVERIFY(screen->messageText().startsWith(
            u"This device does not match the one previously used to log in."_s));
        // The mismatch screen offers no button at all.
        QCOMPARE(screen->findChildren<QPushButton *>().size(), 0);
        // The back action cannot leave it.
        QVERIFY(!m_ui->router.back());
        ScreenHarness::snap(m_ui->router.window(), u"device_not_matched"_s);
    }

    void deviceLinkForAnUnboundAccount()
    {
        // An empty device id means the account is not bound to any device yet.
        const QString id = m_ui->seedUser({{"phone", m_ui->newPhone().toStdString()},
                                           {"password", "secret-1"},
                                           {"name", "Asha"},
                                           {"device_id", ""}});
        SharedPreferencesServices::setUid(id);
        SharedPreferencesServices::setIsLoggedIn(true);
        m_ui->show(Route::home());
        QCoro::waitFor(m_ui->auth->init());
        auto *screen = m_ui->top<SetupDevice>();
        QVERIFY(screen);
        QVERIFY(!screen->notMatched());
        QCOMPARE(screen->titleText(), u"Link Your Device !"_s);
        QCOMPARE(screen->linkButton()->text(), u"Link Device"_s);
        QCOMPARE(screen->reLoginButton()->text(), u"Re-Login"_s);
        ScreenHarness::snap(m_ui->router.window(), u"device_link"_s);
        // Spoil the binding that the start-up check already wrote, to see the link write it again.
        Json record = m_ui->storedUser(id);
        record["device_id"] = "";
        QVERIFY(m_ui->service.put(u"users"_s, id, record));
        // Linking writes this device's uuid again and goes home.
        click(screen->linkButton());
        QTRY_VERIFY(m_ui->top<HomeScreen>());
        QCOMPARE(m_ui->router.depth(), 1);
        QCOMPARE(ScreenHarness::text(m_ui->storedUser(id), "device_id"),
                 SharedPreferencesServices::deviceUuid());
    }

    void deviceLinkReLoginSignsOut()
    {
        // No device_id key is seeded, and the link screen still appears.
        const QString id = m_ui->seedUser(
            {{"phone", m_ui->newPhone().toStdString()}, {"password", "secret-1"}, {"name", "Asha"}});
        SharedPreferencesServices::setUid(id);
        SharedPreferencesServices::setIsLoggedIn(true);
        QCoro::waitFor(m_ui->auth->init());
        auto *screen = m_ui->top<SetupDevice>();
        QVERIFY(screen);
        click(screen->reLoginButton());
        QTRY_VERIFY(m_ui->top<PhoneLoginScreen>());
        QCOMPARE(m_ui->router.depth(), 1);
        // Re-login clears every stored preference key, not just the sign-in flag.
        QVERIFY(SharedPreferencesServices::prefs().allKeys().isEmpty());
    }

    // An administrator is never sent to the device-link screen.
    void administratorNeverSeesDeviceLink()
    {
        // The stored device id differs from this device, yet the administrator stays on home.
        const QString id = m_ui->seedUser({{"phone", m_ui->newPhone().toStdString()},
                                           {"password", "secret-1"},
                                           {"name", "Staff"},
                                           {"is_admin", 1},
                                           {"device_id", "0f6c2d7e-94a1-4c38-b3f5-6f0e9d1a2b3c"}});
        SharedPreferencesServices::setUid(id);
        SharedPreferencesServices::setIsLoggedIn(true);
        auto *home = m_ui->show(Route::home());
        QCoro::waitFor(m_ui->auth->init());
        QCOMPARE(m_ui->router.top(), home);
        QVERIFY(!m_ui->navigator.replacedRoutes().contains(
            Route::setupDevice(SharedPreferencesServices::deviceUuid())));
        QVERIFY(AuthController::isAdminUser());
        ScreenHarness::snap(m_ui->router.window(), u"home_admin"_s);
    }

    void setupAccountConsent_data()
    {
        // Terms are judged before age, so with both unticked the terms message is shown.
        QTest::addColumn<bool>("terms");
        QTest::addColumn<bool>("age");
        QTest::addColumn<QString>("toast");
        QTest::newRow("terms unticked, age ticked")
            << false << true << u"Please accept terms and conditions !"_s;
        QTest::newRow("nothing ticked") << false << false << u"Please accept terms and conditions !"_s;
        QTest::newRow("age unticked") << true << false << u"Please accept you're older than 18!"_s;
    }

    void setupAccountConsent()
    {
        QFETCH(bool, terms);
        QFETCH(bool, age);
        QFETCH(QString, toast);
        auto *screen = qobject_cast<SetupAccount *>(m_ui->show(Route::setupAccount(u"+919876500099"_s)));
        QVERIFY(screen);
        // The phone field is filled from the route's number.
        QTRY_COMPARE(screen->form()->phoneField()->text(), u"+919876500099"_s);
        type(screen->form()->nameField()->edit(), u"asha rao"_s);
        // This field capitalises each word as typed, so "asha rao" shows "Asha Rao".
        QCOMPARE(screen->form()->nameField()->text(), u"Asha Rao"_s);
        type(screen->form()->passwordField()->edit(), u"secret-12"_s);
        screen->termsBox()->setChecked(terms);
        screen->ageBox()->setChecked(age);
        click(screen->createButton());
        QTRY_VERIFY(Toast::current(screen));
        QCOMPARE(Toast::current(screen)->text(), toast);
        // The toast is shown on the screen itself and not through the navigator, which records
        // none.
        QVERIFY(m_ui->navigator.toasts().isEmpty());
        QCOMPARE(m_ui->router.top(), screen);
        QCOMPARE(screen->form()->nameField()->text(), u"Asha Rao"_s);
        ScreenHarness::snap(m_ui->router.window(), u"setup_account_toast"_s);
    }

    // Each row gives phone, name and password, plus the expected messages in the order name,
    // phone, password. The password needs at least 8 characters: 12345678 passes and 1234567
    // fails.
    void setupFormRules_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("all good, 8 characters") << u"+919876500099"_s << u"Asha"_s << u"12345678"_s
                                                << QStringList{QString(), QString(), QString()};
        QTest::newRow("7 characters") << u"+919876500099"_s << u"Asha"_s << u"1234567"_s
                                      << QStringList{QString(), QString(), u"Please enter Password"_s};
        QTest::newRow("no number handed")
            << QString() << QString() << QString()
            << QStringList{u"Please enter name"_s, u"Please enter phone number"_s,
                           u"Please enter Password"_s};
    }

    void setupFormRules()
    {
        QFETCH(QString, phone);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QStringList, messages);
        SetupForm form;
        // The first three values are name, phone and password, and the remaining four are left
        // empty.
        form.setValues({name, phone, password, {}, {}, {}, {}});
        // The phone is shown but cannot be edited.
        QVERIFY(form.phoneField()->edit()->isReadOnly());
        QCOMPARE(form.validate(), messages == QStringList({QString(), QString(), QString()}));
        QCOMPARE((QStringList{form.nameField()->error(), form.phoneField()->error(),
                              form.passwordField()->error()}),
                 messages);
    }

    // "NA" shows no selection and survives a save; the lists come from the configuration record.
    void setupFormChoices()
    {
        SetupForm form;
        form.setValues({u"Asha"_s, u"+919876500099"_s, u"12345678"_s, {}, {}, u"NA"_s, u"NA"_s});
        // The wheel passing over them scrolls the page; it never changes a choice.
        QVERIFY(qobject_cast<SelectBox *>(form.categoryBox()));
        QVERIFY(qobject_cast<SelectBox *>(form.departmentBox()));
        // A standalone form has nothing in its category list.
        QCOMPARE(form.categoryBox()->count(), 0);
        // "NA" selects nothing, and index stays -1.
        QCOMPARE(form.categoryBox()->currentIndex(), -1);
        QVERIFY(form.validate());
        // The "NA" values come back unchanged from values(), so saving keeps them.
        QCOMPARE(form.values().userClass, u"NA"_s);
        QCOMPARE(form.values().city, u"NA"_s);
    }

    // Each row gives the text and the sentence-case result. Words split at spaces, underscores,
    // case changes and after digits, and runs of separators collapse. For example, "HTMLPage"
    // becomes "Html page", and text made only of separators becomes empty.
    void sentenceCaseOfNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("capitals, two spaces") << u"ASHA  RAO"_s << u"Asha rao"_s;
        QTest::newRow("camel case") << u"ashaRao"_s << u"Asha rao"_s;
        QTest::newRow("capital run") << u"HTMLPage"_s << u"Html page"_s;
        QTest::newRow("digits and apostrophe") << u"d'souza2Nd_line"_s << u"D'souza2 nd line"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("only separators") << u" -_ "_s << QString();
    }

    void sentenceCaseOfNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(sentenceCase(text), shown);
    }

    // Editing the own profile: the record's values, sentence case, and "Done" saves into the right members.
    void editOwnProfile()
    {
        // The name is stored in capitals with two spaces; the form must show it sentence-cased as
        // "Asha rao".
        const QString id = m_ui->seedUser({{"phone", m_ui->newPhone().toStdString()},
                                           {"password", "secret-1"},
                                           {"name", "ASHA  RAO"},
                                           {"class", "NA"},
                                           {"city", "Civil"},
                                           {"email", "asha@example.org"},
                                           {"university", "VTU"},
                                           {"collage", "RVCE"}});
        SharedPreferencesServices::setUid(id);
        // An empty JSON object as the route argument opens the signed-in user's own profile.
        auto *screen = qobject_cast<EditAccountScreen *>(m_ui->show(Route::editAccount(Json::object())));
        QVERIFY(screen);
        QVERIFY(screen->showsOwnProfile());
        QTRY_VERIFY(screen->filled());
        QCOMPARE(screen->form()->nameField()->text(), u"Asha rao"_s);
        QCOMPARE(screen->form()->universityField()->text(), u"VTU"_s);
        // The stored class "NA" shows as no selection.
        QCOMPARE(screen->form()->categoryBox()->currentIndex(), -1);
        QCOMPARE(screen->titleLabel()->text(), u"Edit Profile"_s);
        // A wide window keeps the form in a readable column in the middle.
        QTRY_VERIFY(screen->form()->width() > 0);
        QVERIFY(screen->form()->width() <= SetupForm::kColumnMaxWidth);
        const int formCentre = screen->form()->mapTo(screen, screen->form()->rect().center()).x();
        // The form's centre, mapped into screen coordinates, must be within 16 px of the screen's
        // horizontal middle.
        QVERIFY2(qAbs(formCentre - screen->width() / 2) < 16, qPrintable(QString::number(formCentre)));
        ScreenHarness::snap(m_ui->router.window(), u"edit_profile"_s);
        type(screen->form()->passwordField()->edit(), u"new-secret-1"_s);
        click(screen->doneButton());
        QTRY_VERIFY(m_ui->top<HomeScreen>());
        const Json stored = m_ui->storedUser(id);
        // Saving stores type "user" and keeps class, city and email as they were, while the name
        // is stored sentence-cased.
        QCOMPARE(ScreenHarness::text(stored, "type"), u"user"_s);
        QCOMPARE(ScreenHarness::text(stored, "class"), u"NA"_s);
        QCOMPARE(ScreenHarness::text(stored, "city"), u"Civil"_s);
        QCOMPARE(ScreenHarness::text(stored, "email"), u"asha@example.org"_s);
        QCOMPARE(ScreenHarness::text(stored, "name"), u"Asha rao"_s);
    }

    // An administrator looking at another user's card sees the profile only.
    void viewAnotherUsersProfile()
    {
        // This user exists only in the route's JSON and is never stored in the service.
        UserModel::Changes changes;
        changes.uid = u"7d3e0b9c-1111-4a2b-8c3d-444444444444"_s;
        changes.name = u"ravi KUMAR"_s;
        changes.phone = u"+919876500077"_s;
        const UserModel user = UserModel().copyWith(QString(), changes);
        auto *screen = qobject_cast<EditAccountScreen *>(m_ui->show(Route::editAccount(user.toJson())));
        QVERIFY(screen);
        QVERIFY(!screen->showsOwnProfile());
        QTRY_VERIFY(screen->filled());
        // The name is shown sentence-cased, as "ravi KUMAR" becomes "Ravi kumar".
        QCOMPARE(screen->form()->nameField()->text(), u"Ravi kumar"_s);
        QCOMPARE(screen->form()->phoneField()->text(), u"+919876500077"_s);
        // The viewing mode has no title, no Done and no Re-Login, and the fields are read-only.
        QVERIFY(!screen->titleLabel());
        QVERIFY(!screen->doneButton());
        QVERIFY(!screen->reLoginButton());
        QVERIFY(screen->form()->nameField()->edit()->isReadOnly());
        ScreenHarness::snap(m_ui->router.window(), u"view_profile"_s);
    }

    // The consent text's links open the document pages, each loading its document in a web view.
    void documentPagesOpenFromTheConsentText()
    {
        // The fake platform records the web views created and the URLs sent to the external
        // launcher.
        FakePlatform platform;
        auto *screen = qobject_cast<SetupAccount *>(m_ui->show(Route::setupAccount(u"+919876500099"_s)));
        QVERIFY(screen);
        // linkActivated is emitted directly with the link's target, as a click on that link in the
        // consent text would.
        Q_EMIT screen->consentText()->linkActivated(u"terms"_s);
        QTRY_VERIFY(m_ui->top<TermsAndCond>());
        QVERIFY(m_ui->top<TermsAndCond>()->loading());
        QVERIFY(platform.lastWebView());
        QCOMPARE(platform.lastWebView()->loads, QList<QUrl>{QUrl(u"https://quenlo.example/terms"_s)});
        // Finishing the load ends the page's loading state at once.
        platform.lastWebView()->finish(true);
        QVERIFY(!m_ui->top<TermsAndCond>()->loading());
        ScreenHarness::snap(m_ui->router.window(), u"terms"_s);
        QVERIFY(m_ui->router.back());
        QCOMPARE(m_ui->router.top(), screen);
        Q_EMIT screen->consentText()->linkActivated(u"privacy"_s);
        QTRY_VERIFY(m_ui->top<PrivacyPolicyPage>());
        QCOMPARE(platform.lastWebView()->loads, QList<QUrl>{QUrl(u"https://quenlo.example/privacy"_s)});
        // The documents open inside the app, so nothing was handed to the external URL launcher.
        QVERIFY(platform.urlLauncher.opened.isEmpty());
    }

private:
    std::unique_ptr<ScreenHarness> m_ui;
};

QTEST_MAIN(TestAuthScreens)
#include "tst_auth_screens.moc"
