// The configuration gate: which notice a configuration record leads to, and
// how the notice behaves once shown.

#include "core/auth/config_warning_popup.h"
#include "core/config/app_const.h"
#include "core/config/installation_settings.h"
#include "core/models/config_model.h"
#include "fixtures/fake_platform.h"
#include "fixtures/recording_navigator.h"

#include <QCoroTask>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(Json)
Q_DECLARE_METATYPE(std::optional<ConfigWarningPopup::Decision>)

namespace {

// A configuration record as the service answers it, with the given members on top.
ConfigModel configRecord(const Json &members)
{
    // The base record carries an id plus categories and departments as JSON text inside strings.
    // Each row's members are written over it afterwards, so a row can replace any of these three
    // keys as well as add new ones.
    Json json{{"id", "7b0d5c2e-3a43-4b6e-9a53-2f0f7e8f6f10"},
              {"categories", "[\"B.Tech\"]"},
              {"departments", "[\"CSE\"]"}};
    // Plain assignment means a member given by the caller replaces a base member with the same
    // key, and any other key is added.
    for (const auto &[key, value] : members.items())
        json[key] = value;
    return ConfigModel::fromJson(json);
}

using Decision = ConfigWarningPopup::Decision;

// These are the texts the gate is expected to fall back to when the record's message member is
// missing or null, as the data rows below show.
const QString kMaintenanceDefault = u"App is in maintenance mode. Please try again after some time."_s;
const QString kForcedDefault = u"Update is required to continue using the app."_s;
const QString kOptionalDefault = u"Update is available to install"_s;

} // namespace

// Two kinds of check. The decision rows call the pure decide function with an explicit build. The
// later slots call init, which reads the build number from AppConst and records its dialog in
// m_navigator.
class TestConfigGate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The recorder stays installed as the navigation key for the whole run, and init only
        // clears it. The download page set here is the link that
        // forcedUpdateCannotBeClosedAndUpdateNowKeepsIt expects the launcher to receive.
        AppConst::setNavKey(&m_navigator);
        InstallationSettings settings;
        settings.downloadPageUrl = u"https://downloads.example.org/quenlo"_s;
        InstallationSettings::setCurrent(settings);
    }

    // Clears the global navigation key so that no pointer to this object's member outlives the
    // test object.
    void cleanupTestCase() { AppConst::setNavKey(nullptr); }

    void init()
    {
        // Each test starts with no recorded dialogs. Build 12 is what the init-based tests compare
        // against, for example androidVersion 13 reads as a newer build.
        m_navigator.reset();
        AppConst::setBuildNumber(u"12"_s);
    }

    void decision_data()
    {
        // Each row gives the members placed on the record, the build string handed to decide, and
        // the expected decision, where nullopt means no notice.
        QTest::addColumn<Json>("members");
        QTest::addColumn<QString>("build");
        QTest::addColumn<std::optional<Decision>>("expected");

        // The brace order is dismissible, title, message, update button. The dialog slots below
        // confirm this: forced is not dismissible but has a button, optional is both, maintenance
        // is neither.
        const auto maintenance = [](const QString &message) {
            return std::optional<Decision>(Decision{false, u"Maintenance Mode"_s, message, false});
        };
        const auto forced = [](const QString &message) {
            return std::optional<Decision>(Decision{false, u"Update App"_s, message, true});
        };
        const auto optional = [](const QString &message) {
            return std::optional<Decision>(Decision{true, u"Update Available"_s, message, true});
        };
        const std::optional<Decision> nothing;

        // Maintenance is checked before the version. Even a record whose version equals the build
        // leads to the maintenance notice with its own message.
        QTest::newRow("maintenance wins over the current build")
            << Json{{"isMentanance", 1}, {"mentananceMessage", "Back at 6"}, {"androidVersion", "12"}}
            << u"12"_s << maintenance(u"Back at 6"_s);
        // Maintenance outranks a forced update. With no mentananceMessage member, the default text
        // is used.
        QTest::newRow("maintenance wins over a forced update")
            << Json{{"isMentanance", 1}, {"isForceUpdate", 1}, {"androidVersion", "11"}} << u"12"_s
            << maintenance(kMaintenanceDefault);
        // A null message falls back to the default exactly like a missing one.
        QTest::newRow("maintenance without message")
            << Json{{"isMentanance", 1}, {"mentananceMessage", nullptr}} << u"12"_s
            << maintenance(kMaintenanceDefault);
        // JSON true is not the number 1, so maintenance stays off. Version 12 then matches build
        // 12, and nothing is shown.
        QTest::newRow("maintenance only for the number 1")
            << Json{{"isMentanance", true}, {"androidVersion", "12"}} << u"12"_s << nothing;
        // A matching version hides even a forced flag, so the force flag only matters once the
        // versions differ.
        QTest::newRow("current build")
            << Json{{"androidVersion", "12"}, {"isForceUpdate", 1}} << u"12"_s << nothing;
        // Versions are compared as exact text with no trimming. "12 " differs from "12", so an
        // optional update is offered.
        QTest::newRow("trailing space is another version")
            << Json{{"androidVersion", "12 "}} << u"12"_s << optional(kOptionalDefault);
        // There is no case folding: "12b" against "12B" counts as a different version.
        QTest::newRow("case matters")
            << Json{{"androidVersion", "12b"}} << u"12B"_s << optional(kOptionalDefault);
        // Any difference counts, not only a newer record. The forceMessage text is also used as
        // the message of an optional update.
        QTest::newRow("older record is still an update")
            << Json{{"androidVersion", "11"}, {"forceMessage", "Please update"}} << u"12"_s
            << optional(u"Please update"_s);
        QTest::newRow("missing version, no force") << Json::object() << u"12"_s << optional(kOptionalDefault);
        // A missing version is not treated as an empty string. Against an empty build number it
        // still differs, while the next row, with an explicit empty version, matches.
        QTest::newRow("missing version against an empty build number")
            << Json::object() << QString() << optional(kOptionalDefault);
        QTest::newRow("empty version against an empty build number")
            << Json{{"androidVersion", ""}} << QString() << nothing;
        QTest::newRow("forced with message")
            << Json{{"androidVersion", "13"}, {"isForceUpdate", 1}, {"forceMessage", "Security fix"}}
            << u"12"_s << forced(u"Security fix"_s);
        QTest::newRow("forced without message")
            << Json{{"androidVersion", "13"}, {"isForceUpdate", 1}} << u"12"_s << forced(kForcedDefault);
        // Only the number 1 forces an update. The value 2 leaves an ordinary optional update.
        QTest::newRow("forced flag only for the number 1")
            << Json{{"androidVersion", "13"}, {"isForceUpdate", 2}} << u"12"_s << optional(kOptionalDefault);
    }

    void decision()
    {
        QFETCH(Json, members);
        QFETCH(QString, build);
        QFETCH(std::optional<Decision>, expected);

        const std::optional<Decision> actual = ConfigWarningPopup::decide(configRecord(members), build);
        // QCOMPARE returns from the slot when it fails. The field checks below therefore run only
        // when both optionals hold a value, so dereferencing actual is safe.
        QCOMPARE(actual.has_value(), expected.has_value());
        if (expected) {
            QCOMPARE(actual->title, expected->title);
            QCOMPARE(actual->message, expected->message);
            QCOMPARE(actual->dismissible, expected->dismissible);
            QCOMPARE(actual->updateButton, expected->updateButton);
        }
    }

    // The gate compares against the build number the host reported.
    void currentBuildShowsNothing()
    {
        // Overrides the build number set in init, so this record at 34 matches. The gate is ready
        // at once and no dialog is recorded.
        AppConst::setBuildNumber(u"34"_s);
        auto gate = ConfigWarningPopup::init(configRecord(Json{{"androidVersion", "34"}}));
        QVERIFY(gate.isReady());
        QVERIFY(m_navigator.configDialogs().isEmpty());
    }

    void forcedUpdateCannotBeClosedAndUpdateNowKeepsIt()
    {
        // The fake platform supplies the URL launcher for as long as it lives in this scope.
        FakePlatform platform;
        auto gate =
            ConfigWarningPopup::init(configRecord(Json{{"androidVersion", "13"}, {"isForceUpdate", 1}}));
        QCOMPARE(m_navigator.configDialogs().size(), 1);
        const ConfigDialog &dialog = m_navigator.configDialogs().first().dialog;
        QVERIFY(!dialog.dismissible);
        QCOMPARE(dialog.title, u"Update App"_s);
        QCOMPARE(dialog.buttonLabel, std::optional<QString>(u"Update Now"_s));

        // A forced update refuses dismissal. Its action opens the configured download page once
        // and leaves the dialog open.
        QVERIFY(!m_navigator.dismissConfigDialog());
        QVERIFY(m_navigator.pressConfigAction());
        QCOMPARE(platform.urlLauncher.opened, QList<QUrl>{QUrl(u"https://downloads.example.org/quenlo"_s)});
        QVERIFY(m_navigator.configDialogs().first().open);
        QVERIFY(!gate.isReady());
        // Resetting the recorder stands for the application closing. QTRY_VERIFY spins the event
        // loop, because the gate only finishes after control returns to it.
        m_navigator.reset(); // the application closes
        QTRY_VERIFY(gate.isReady());
    }

    void optionalUpdateClosesAndCompletes()
    {
        FakePlatform platform;
        auto gate = ConfigWarningPopup::init(configRecord(Json{{"androidVersion", "13"}}));
        QCOMPARE(m_navigator.configDialogs().size(), 1);
        QVERIFY(m_navigator.configDialogs().first().dialog.dismissible);
        // The optional update's action can be pressed repeatedly, and each press opens the page,
        // hence two launches. The gate still waits until the dialog is dismissed.
        QVERIFY(m_navigator.pressConfigAction());
        QVERIFY(m_navigator.pressConfigAction());
        QCOMPARE(platform.urlLauncher.opened.size(), 2);
        QVERIFY(!gate.isReady());
        QVERIFY(m_navigator.dismissConfigDialog());
        QTRY_VERIFY(gate.isReady());
    }

    void maintenanceHasNoButton()
    {
        auto gate = ConfigWarningPopup::init(configRecord(Json{{"isMentanance", 1}}));
        QCOMPARE(m_navigator.configDialogs().size(), 1);
        const ConfigDialog &dialog = m_navigator.configDialogs().first().dialog;
        QVERIFY(!dialog.dismissible);
        QVERIFY(!dialog.buttonLabel);
        QCOMPARE(dialog.message, kMaintenanceDefault);
        // Maintenance offers neither a button nor dismissal, so only resetting the recorder lets
        // the gate finish.
        QVERIFY(!m_navigator.pressConfigAction());
        QVERIFY(!m_navigator.dismissConfigDialog());
        m_navigator.reset();
        QTRY_VERIFY(gate.isReady());
    }

    // A refused or missing browser is not reported and breaks nothing.
    void downloadPageFailuresAreQuiet()
    {
        {
            FakePlatform platform;
            // A launcher that reports failure still records the one attempt.
            platform.urlLauncher.result = false;
            ConfigWarningPopup::openDownloadPage();
            QCOMPARE(platform.urlLauncher.opened.size(), 1);
        }
        // The platform from the block above has been destroyed here, so the call finds no
        // launcher. Neither case produces a toast.
        ConfigWarningPopup::openDownloadPage(); // no launcher registered
        QVERIFY(m_navigator.toasts().isEmpty());
    }

    void withoutNavigatorNothingIsShown()
    {
        // With no navigation key the gate shows nothing and is ready at once. The recorder is
        // reinstalled before the checks so that later tests still have it.
        AppConst::setNavKey(nullptr);
        auto gate = ConfigWarningPopup::init(configRecord(Json{{"isMentanance", 1}}));
        AppConst::setNavKey(&m_navigator);
        QVERIFY(gate.isReady());
        QVERIFY(m_navigator.configDialogs().isEmpty());
    }

private:
    // The shared recorder, cleared in init before every test.
    RecordingNavigator m_navigator;
};

// A QCoreApplication without GUI is enough. The QTRY macros need its event loop to let the gate's
// coroutine finish.
QTEST_GUILESS_MAIN(TestConfigGate)
#include "tst_config_gate.moc"
