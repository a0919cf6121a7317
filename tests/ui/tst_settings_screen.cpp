// The settings tab and the contact page against a real qn-service, driven as
// a user would: the entries of a student and of an administrator and where
// they lead, the version line, the sign-out and account-deletion questions,
// the contact links, and the contact form's checks and messaging link.

#include "core/config/app_const.h"
#include "e2e/screen_harness.h"
#include "fixtures/fake_platform.h"
#include "platform/platform_registry.h"
#include "ui/home/home_routes.h"
#include "ui/settings/contact_form.h"
#include "ui/settings/contact_page.h"
#include "ui/settings/settings_entry.h"
#include "ui/settings/settings_screen.h"
#include "ui/widgets/text_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

// One ScreenHarness serves the whole run and is started once against the service. init resets it
// for each test and makes a new FakePlatform, and the seeded student and administrator ids choose
// the role that each test signs in with.
class TestSettingsScreen : public QObject
{
    Q_OBJECT

private:
    // Stores the chosen uid as signed in, then fetches the user so AuthController knows its role.
    // If the role is not the one asked for, it returns nullptr so the caller's QVERIFY fails
    // instead of testing the wrong role. Otherwise it shows the settings route.
    SettingsScreen *showSettings(bool admin)
    {
        SharedPreferencesServices::setUid(admin ? m_admin : m_student);
        SharedPreferencesServices::setIsLoggedIn(true);
        QCoro::waitFor(m_ui->auth->getUser());
        if (AuthController::isAdminUser() != admin)
            return nullptr;
        return qobject_cast<SettingsScreen *>(m_ui->show(Route(HomeRoutes::settingsName())));
    }

    // Accessible names, in entryButtons order; the tests compare order as well as content.
    static QStringList entryTexts(const SettingsScreen *settings)
    {
        QStringList texts;
        for (const SettingsEntry *entry : settings->entryButtons())
            texts.append(entry->accessibleName());
        return texts;
    }

    // The first entry whose accessible name matches, or nullptr if none does.
    static SettingsEntry *entry(const SettingsScreen *settings, const QString &text)
    {
        for (SettingsEntry *entry : settings->entryButtons())
            if (entry->accessibleName() == text)
                return entry;
        return nullptr;
    }

    // Reaches the contact page as a student would, through the Contact Us entry. It returns
    // nullptr if settings did not show or if the new top page is not a ContactPage.
    ContactPage *showContact()
    {
        SettingsScreen *settings = showSettings(false);
        if (!settings)
            return nullptr;
        QTest::mouseClick(entry(settings, u"Contact Us"_s), Qt::LeftButton);
        return qobject_cast<ContactPage *>(m_ui->router.top());
    }

private Q_SLOTS:
    // The support fields set here are what the contact links and the messaging link are checked
    // against. Package info "1.2.0+7" is shown as "App Version - 1.2.0 (7)".
    void initTestCase()
    {
        m_ui = std::make_unique<ScreenHarness>();
        QString error;
        QVERIFY2(m_ui->start(&error), qPrintable(error));
        m_student = m_ui->seedUser({{"phone", "+919876500002"}, {"name", "Asha"}});
        m_admin = m_ui->seedUser({{"phone", "+919876500001"}, {"is_admin", 1}});
        InstallationSettings settings = InstallationSettings::current();
        settings.supportAddress = u"12 College Road, Pune 411001"_s;
        settings.supportPhone = u"+91 98765 43210"_s;
        settings.supportPhone2 = u"+91 91234 56789"_s;
        settings.supportEmail = u"help@quenlo.example"_s;
        settings.supportWhatsApp = u"919876543210"_s;
        InstallationSettings::setCurrent(settings);
        AppConst::setPackageInfo(u"1.2.0+7"_s);
    }

    void init()
    {
        // The harness is reset under the current test's name.
        m_ui->reset(QString::fromLatin1(QTest::currentTestFunction()));
        // A new FakePlatform for every test, so each test reads only the links that it opened
        // itself.
        m_platform = std::make_unique<FakePlatform>();
    }

    // Drops the fake after each test, before the next init makes a new one.
    void cleanup() { m_platform.reset(); }

    // The administrator's list is the student's five entries with Users inserted at index 3,
    // before Subscriptions. Switching the uid back and fetching again updates the screen already
    // shown; QTRY waits for that update.
    void entriesFollowTheRole()
    {
        SettingsScreen *settings = showSettings(false);
        QVERIFY(settings);
        const QStringList student{u"Edit Profile"_s, u"Terms and Conditions"_s, u"Privacy Policy"_s,
                                  u"Subscriptions"_s, u"Contact Us"_s};
        QCOMPARE(entryTexts(settings), student);
        QCOMPARE(settings->versionLabel()->text(), u"App Version - 1.2.0 (7)"_s);
        ScreenHarness::snapAtBothWidths(settings, u"settings-student"_s);

        settings = showSettings(true);
        QVERIFY(settings);
        QStringList admin = student;
        admin.insert(3, u"Users"_s);
        QCOMPARE(entryTexts(settings), admin);
        // Signing out of the administrator's account drops the entry at once.
        SharedPreferencesServices::setUid(m_student);
        QCoro::waitFor(m_ui->auth->getUser());
        QTRY_COMPARE(entryTexts(settings), student);
    }

    // Each row gives the role to sign in with, the entry to click, and the routeName the opened
    // screen must carry.
    void entriesOpenTheirScreens_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("route");
        QTest::newRow("profile") << false << u"Edit Profile"_s << Route::editAccountName();
        QTest::newRow("terms") << false << u"Terms and Conditions"_s << u"terms"_s;
        QTest::newRow("privacy") << false << u"Privacy Policy"_s << u"privacy"_s;
        QTest::newRow("users") << true << u"Users"_s << u"users"_s;
        QTest::newRow("subscriptions") << false << u"Subscriptions"_s << u"subscriptions"_s;
        QTest::newRow("contact") << false << u"Contact Us"_s << SettingsScreen::contactRouteName();
    }

    // Depth 2 means the entry pushed its screen on top of settings rather than replacing it.
    void entriesOpenTheirScreens()
    {
        QFETCH(bool, admin);
        QFETCH(QString, text);
        QFETCH(QString, route);
        SettingsScreen *settings = showSettings(admin);
        QVERIFY(settings);
        QTest::mouseClick(entry(settings, text), Qt::LeftButton);
        QTRY_COMPARE(m_ui->router.top()->property("routeName").toString(), route);
        QCOMPARE(m_ui->router.depth(), 2);
    }

    // Each click is preceded by a queued "no" answer. Both questions are recorded in order. Events
    // are then processed so that anything a refusal started has run before the checks show that
    // the page, the sign-in and the stored user are unchanged.
    void cancellingChangesNothing()
    {
        SettingsScreen *settings = showSettings(false);
        QVERIFY(settings);
        m_ui->navigator.answerNextConfirm(false);
        QTest::mouseClick(settings->logoutButton(), Qt::LeftButton);
        m_ui->navigator.answerNextConfirm(false);
        QTest::mouseClick(settings->deleteButton(), Qt::LeftButton);
        QTRY_COMPARE(m_ui->navigator.confirmations().size(), 2);
        QCOMPARE(m_ui->navigator.confirmations().at(0),
                 (ConfirmDialog{u"Logout Account"_s, u"Are you sure you want to logout your account?"_s,
                                u"Logout Account"_s, u"Cancel"_s}));
        QCOMPARE(m_ui->navigator.confirmations().at(1).title, u"Delete Account"_s);
        QCOMPARE(m_ui->navigator.confirmations().at(1).message,
                 u"Are you sure you want to delete your account? This process is irreversible and cannot be "
                 "undone."_s);
        QCoreApplication::processEvents();
        QCOMPARE(m_ui->router.top(), settings);
        QVERIFY(SharedPreferencesServices::isLoggedIn());
        QCOMPARE(SharedPreferencesServices::uid(), m_student);
        QCOMPARE(m_ui->storedUser(m_student).value("is_deleted", -1), 0);
    }

    // A stored token is added so the emptiness check proves that logging out clears it along with
    // the rest.
    void logoutLeavesOnlySignInAndAnEmptyStore()
    {
        SettingsScreen *settings = showSettings(false);
        QVERIFY(settings);
        SharedPreferencesServices::setOnFCMToken(u"token"_s);
        m_ui->navigator.answerNextConfirm(true);
        QTest::mouseClick(settings->logoutButton(), Qt::LeftButton);
        QTRY_COMPARE(m_ui->router.top()->property("routeName").toString(), Route::signInName());
        QCOMPARE(m_ui->router.depth(), 1);
        const QStringList left = SharedPreferencesServices::prefs().allKeys();
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u", "_s)));
        QVERIFY(!SharedPreferencesServices::isLoggedIn());
    }

    // A fresh user is seeded so the deletion never touches the student or the administrator that
    // other tests sign in as. The server row is then marked is_deleted 1.
    void deletingTheAccountSignsOut()
    {
        const QString doomed = m_ui->seedUser({{"phone", m_ui->newPhone().toStdString()}});
        SharedPreferencesServices::setUid(doomed);
        SharedPreferencesServices::setIsLoggedIn(true);
        QCoro::waitFor(m_ui->auth->getUser());
        auto *settings = qobject_cast<SettingsScreen *>(m_ui->show(Route(HomeRoutes::settingsName())));
        QVERIFY(settings);
        m_ui->navigator.answerNextConfirm(true);
        QTest::mouseClick(settings->deleteButton(), Qt::LeftButton);
        QTRY_COMPARE(m_ui->router.top()->property("routeName").toString(), Route::signInName());
        QCOMPARE(m_ui->router.depth(), 1);
        QCOMPARE(m_ui->storedUser(doomed).value("is_deleted", -1), 1);
        QVERIFY(!SharedPreferencesServices::isLoggedIn());
    }

    // The expected order is phone2, phone, phone2, then email. tel: links drop the spaces, so "+91
    // 98765 43210" becomes tel:+919876543210, while the button keeps the spaced text.
    void contactLinksOpenTheirSchemes()
    {
        ContactPage *contact = showContact();
        QVERIFY(contact);
        QCOMPARE(contact->contactLinks().size(), 4);
        const QList<QUrl> expected{QUrl(u"tel:+919123456789"_s), QUrl(u"tel:+919876543210"_s),
                                   QUrl(u"tel:+919123456789"_s), QUrl(u"mailto:help@quenlo.example"_s)};
        for (QPushButton *link : contact->contactLinks())
            QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(m_platform->urlLauncher.opened, expected);
        QCOMPARE(contact->contactLinks().at(1)->text(), u"+91 98765 43210"_s);
        ScreenHarness::snapAtBothWidths(contact, u"contact"_s);
    }

    // Sending with everything empty sets all three errors and opens nothing. Filling in name and
    // message clears only those errors, leaves the phone error, still sends nothing, and keeps
    // what was typed.
    void anEmptyFieldStopsTheMessage()
    {
        ContactPage *contact = showContact();
        QVERIFY(contact);
        ContactForm *form = contact->form();
        QTest::mouseClick(form->sendButton(), Qt::LeftButton);
        QCOMPARE(form->nameField()->error(), u"Please enter your name"_s);
        QCOMPARE(form->phoneField()->error(), u"Please enter your phone"_s);
        QVERIFY(form->messageError()->isVisible());
        QCOMPARE(form->messageError()->text(), u"Please enter a message"_s);
        QVERIFY(m_platform->urlLauncher.opened.isEmpty());

        QTest::keyClicks(form->nameField()->edit(), u"Asha"_s);
        QTest::keyClicks(form->messageEdit(), u"Hello"_s);
        QTest::mouseClick(form->sendButton(), Qt::LeftButton);
        QVERIFY(form->nameField()->error().isEmpty());
        QCOMPARE(form->phoneField()->error(), u"Please enter your phone"_s);
        QVERIFY(!form->messageError()->isVisible());
        QVERIFY(m_platform->urlLauncher.opened.isEmpty());
        QCOMPARE(form->nameField()->text(), u"Asha"_s);
    }

    // The link goes to the supportWhatsApp number and joins the fields as "Name: …, Phone: …,
    // Message: …". Every reserved character in it is percent-encoded (& as %26, + as %2B, % as
    // %25, # as %23), so decoding gives back the exact text. The fields are emptied after sending.
    void theMessageArrivesWhole()
    {
        ContactPage *contact = showContact();
        QVERIFY(contact);
        ContactForm *form = contact->form();
        QTest::keyClicks(form->nameField()->edit(), u"Asha & Ravi"_s);
        QTest::keyClicks(form->phoneField()->edit(), u"+91 98765 00002"_s);
        QTest::keyClicks(form->messageEdit(), u"Fees: 50% off? a=b&c=d #1"_s);
        QTest::mouseClick(form->sendButton(), Qt::LeftButton);
        QCOMPARE(m_platform->urlLauncher.opened.size(), 1);
        const QUrl link = m_platform->urlLauncher.opened.constFirst();
        QCOMPARE(
            link.toEncoded(),
            QByteArray("https://wa.me/919876543210?text=Name%3A%20Asha%20%26%20Ravi%2C%20Phone%3A%20%2B91%20"
                       "98765%2000002%2C%20Message%3A%20Fees%3A%2050%25%20off%3F%20a%3Db%26c%3Dd%20%231"));
        // Read back as a messaging application would, the text is whole.
        QCOMPARE(QUrlQuery(link).queryItemValue(u"text"_s, QUrl::FullyDecoded),
                 u"Name: Asha & Ravi, Phone: +91 98765 00002, Message: Fees: 50% off? a=b&c=d #1"_s);
        QVERIFY(form->nameField()->text().isEmpty());
        QVERIFY(form->phoneField()->text().isEmpty());
        QVERIFY(form->messageEdit()->toPlainText().isEmpty());

        // A link the desktop refuses is skipped; the fields are emptied all the same.
        m_platform->urlLauncher.result = false;
        QTest::keyClicks(form->nameField()->edit(), u"Asha"_s);
        QTest::keyClicks(form->phoneField()->edit(), u"1"_s);
        QTest::keyClicks(form->messageEdit(), u"Hi"_s);
        QTest::mouseClick(form->sendButton(), Qt::LeftButton);
        QVERIFY(form->nameField()->text().isEmpty());
        QVERIFY(form->messageEdit()->toPlainText().isEmpty());
    }

private:
    // Shared by every test and started once, in initTestCase.
    std::unique_ptr<ScreenHarness> m_ui;
    // Replaced in init and destroyed in cleanup for every test.
    std::unique_ptr<FakePlatform> m_platform;
    // Ids of the users seeded in initTestCase; showSettings signs in as one of them.
    QString m_student;
    QString m_admin;
};

// QTEST_MAIN creates the application object and runs the slots, data rows included.
QTEST_MAIN(TestSettingsScreen)
#include "tst_settings_screen.moc"
