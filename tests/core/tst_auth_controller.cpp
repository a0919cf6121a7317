// The signed-in state against a real qn-service: sign-in, sign-up, the
// start-up device check, profile save, account deletion, sign-out, and what
// the user is told when anything goes wrong.

#include "core/auth/auth_controller.h"
#include "core/config/app_const.h"
#include "core/config/installation_settings.h"
#include "core/services/dio_service.h"
#include "core/services/shared_preferences_services.h"
#include "fixtures/qn_service.h"
#include "fixtures/recording_navigator.h"
#include "fixtures/scripted_responder.h"
#include "fixtures/service_spy.h"

#include <QCoroTask>
#include <QFile>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

// Runs AuthController end to end against a started service process, with a recording navigator in
// place of screens and a preference file of each case's own in place of on-disk state. Each case
// seeds user records through the service, runs one controller coroutine to completion with
// QCoro::waitFor, and then checks three things: what the navigator recorded (toasts and replaced
// routes), the uid, logged-in flag and device identifier in SharedPreferencesServices, and the
// record read back from the service. A spy in front of the service, or a scripted responder in its
// place, lets cases watch requests or return refused, malformed or stalled replies. The service
// address and the navigator are process-wide, so init restores both before every case. The
// metatype declaration lets Json be a QTest data column.
Q_DECLARE_METATYPE(Json)

namespace {

// A well-formed device identifier used to seed accounts that are bound to some other device than
// this installation.
const QString kOtherDevice = u"0f6c2d7e-94a1-4c38-b3f5-6f0e9d1a2b3c"_s;

// A fresh random id in the hyphenated form without braces, 36 characters long, which is the length
// the sign-up tests expect of a generated uid.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

class TestAuthController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once. The temporary directory must exist and the service must start, or the run fails
    // with the start error. The navigator is installed globally so that every controller's toasts
    // and route changes land in m_navigator.
    void initTestCase()
    {
        QVERIFY(m_prefsDir.isValid());
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        useService(m_service.baseUrl(), m_service.apiKey());
        AppConst::setNavKey(&m_navigator);
    }

    // Unhooks the navigator so the global no longer points at a member that is destroyed with the
    // test object.
    void cleanupTestCase() { AppConst::setNavKey(nullptr); }

    // Every case starts signed out, with an empty preference store of its own.
    void init()
    {
        // Drops the toasts and routes recorded by the previous case.
        m_navigator.reset();
        // The file is named after the test function, for example signInRefused.ini. Data rows of
        // one function share that file, which is why it is cleared next.
        SharedPreferencesServices::initPrefs(
            m_prefsDir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + u".ini"_s));
        SharedPreferencesServices::clear();
        // Restored here because some cases point the settings at a spy, a responder or a refused
        // port, and the setting outlives the case.
        useService(m_service.baseUrl(), m_service.apiKey());
    }

    void cleanup()
    {
        // Checked after the case body so that a refused seed fails the case even when its own
        // assertions passed.
        QVERIFY2(m_seedFailures == 0, "the service refused a seeded record");
        m_seedFailures = 0;
    }

    // A phone that was never seeded gives the not-found toast and leaves the controller idle and
    // signed out.
    void signInWithUnknownNumber()
    {
        AuthController auth;
        QCoro::waitFor(auth.signIn(newPhone(), u"secret-1"_s));
        QCOMPARE(m_navigator.toasts(), QStringList{u"User not found ! Please signup first !"_s});
        expectSignedOut(auth);
    }

    // Three refusals share one toast: a wrong password, the right password on a record flagged
    // deleted, and a password that differs only in letter case, which makes the comparison
    // case-sensitive.
    void signInRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("wrong password") << u"not-the-password"_s << false;
        QTest::newRow("deleted account, right password") << u"secret-1"_s << true;
        QTest::newRow("password in another case") << u"SECRET-1"_s << false;
    }

    void signInRefused()
    {
        QFETCH(QString, typed);
        QFETCH(bool, deleted);
        const QString phone = newPhone();
        // is_deleted is given explicitly, so seedUser's default of 0 is not applied.
        seedUser({{"phone", phone.toStdString()},
                  {"password", "secret-1"},
                  {"name", "Asha"},
                  {"is_deleted", deleted ? 1 : 0}});

        AuthController auth;
        QCoro::waitFor(auth.signIn(phone, typed));
        QCOMPARE(m_navigator.toasts(), QStringList{u"Invalid username & password !"_s});
        expectSignedOut(auth);
    }

    // A named account signs in: the home route, the stored uid and flag, loaded details, and the
    // record moved from kOtherDevice to this device with its token cleared.
    void signInWithNameGoesHomeAndBindsDevice()
    {
        const QString phone = newPhone();
        const QString id = seedUser({{"phone", phone.toStdString()},
                                     {"password", "secret-1"},
                                     {"name", "Asha"},
                                     {"device_id", kOtherDevice.toStdString()},
                                     {"token", "old-token"}});
        AuthController auth;
        QCoro::waitFor(auth.signIn(phone, u"secret-1"_s));

        QVERIFY(m_navigator.toasts().isEmpty());
        QCOMPARE(m_navigator.replacedRoutes(), QList<Route>{Route::home()});
        QCOMPARE(SharedPreferencesServices::uid(), id);
        QVERIFY(SharedPreferencesServices::isLoggedIn());
        QVERIFY(!auth.loading());
        QVERIFY(auth.details());
        QCOMPARE(auth.details()->uid(), id);
        QVERIFY(!AuthController::isAdminUser());

        // Device and token come from the service's read view. That view does not return the
        // password, so the repeat sign-in below is what shows the password survived the rebinding
        // write.
        const Json stored = storedUser(id);
        QCOMPARE(text(stored, "device_id"), SharedPreferencesServices::deviceUuid());
        QCOMPARE(text(stored, "token"), QString());
        QVERIFY(!stored.contains("password"));

        // The password saved with the binding is still the one that signs in.
        AuthController again;
        QCoro::waitFor(again.signIn(phone, u"secret-1"_s));
        // Two home routes, because the navigator was not reset between the two sign-ins.
        QCOMPARE(m_navigator.replacedRoutes().size(), 2);
    }

    // An empty name sends the user to account setup carrying the phone. is_admin=1 on the record
    // makes the static admin check true after sign-in.
    void signInWithoutNameGoesToAccountSetup()
    {
        const QString phone = newPhone();
        seedUser({{"phone", phone.toStdString()}, {"password", "secret-1"}, {"name", ""}, {"is_admin", 1}});
        AuthController auth;
        QCoro::waitFor(auth.signIn(phone, u"secret-1"_s));
        QCOMPARE(m_navigator.replacedRoutes(), QList<Route>{Route::setupAccount(phone)});
        QVERIFY(AuthController::isAdminUser());
    }

    void signUpNewNumberCreatesStudent()
    {
        const QString phone = newPhone();
        AuthController auth;
        int notifications = 0;
        // Counts changed signals over a single sign-up. At least two are required.
        connect(&auth, &AuthController::changed, this, [&notifications] { ++notifications; });
        QCoro::waitFor(auth.signUp(phone, u"first-pass"_s));

        QVERIFY(m_navigator.toasts().isEmpty());
        QCOMPARE(m_navigator.replacedRoutes(), QList<Route>{Route::setupAccount(phone)});
        const QString id = SharedPreferencesServices::uid();
        // 36 is the length of a hyphenated UUID, the same form newId produces.
        QCOMPARE(id.size(), 36);
        QVERIFY(SharedPreferencesServices::isLoggedIn());
        QVERIFY(!auth.loading());
        QVERIFY(notifications >= 2);

        // A new account is a student with the text NA in the three place fields, an empty name,
        // both flags 0, and a binding to this device.
        const Json stored = storedUser(id);
        QCOMPARE(text(stored, "phone"), phone);
        QCOMPARE(text(stored, "type"), u"student"_s);
        QCOMPARE(text(stored, "city"), u"NA"_s);
        QCOMPARE(text(stored, "collage"), u"NA"_s);
        QCOMPARE(text(stored, "university"), u"NA"_s);
        QCOMPARE(text(stored, "name"), QString());
        QCOMPARE(number(stored, "is_admin"), 0);
        QCOMPARE(number(stored, "is_deleted"), 0);
        QCOMPARE(text(stored, "device_id"), SharedPreferencesServices::deviceUuid());

        // The new account signs in with the password it was made with.
        SharedPreferencesServices::clear();
        AuthController later;
        QCoro::waitFor(later.signIn(phone, u"first-pass"_s));
        QCOMPARE(SharedPreferencesServices::uid(), id);
    }

    void signUpRegisteredNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("signsIn");
        QTest::newRow("right password signs in") << u"secret-1"_s << true;
        QTest::newRow("wrong password is refused") << u"secret-2"_s << false;
    }

    // Signing up with a registered number acts as sign-in: the right password goes home with the
    // seeded id, and a wrong one gets the invalid toast.
    void signUpRegisteredNumber()
    {
        QFETCH(QString, typed);
        QFETCH(bool, signsIn);
        const QString phone = newPhone();
        const QString id =
            seedUser({{"phone", phone.toStdString()}, {"password", "secret-1"}, {"name", "Ravi"}});

        AuthController auth;
        QCoro::waitFor(auth.signUp(phone, typed));
        if (signsIn) {
            QVERIFY(m_navigator.toasts().isEmpty());
            QCOMPARE(m_navigator.replacedRoutes(), QList<Route>{Route::home()});
            QCOMPARE(SharedPreferencesServices::uid(), id);
        } else {
            QCOMPARE(m_navigator.toasts(), QStringList{u"Invalid username & password !"_s});
            expectSignedOut(auth);
        }
        // Either way, no second record with this phone may exist.
        QCOMPARE(usersWithPhone(phone), 1);
    }

    // Each row gives the stored record (null for none), the route name the start-up check must
    // open, and the expected admin result.
    void startUpCheck_data()
    {
        QTest::addColumn<Json>("record"); // null: the record no longer exists
        QTest::addColumn<QString>("expected"); // the route name, empty: stays put
        QTest::addColumn<bool>("admin");

        QTest::newRow("record gone") << Json() << Route::signInName() << false;
        QTest::newRow("bound elsewhere")
            << Json{{"device_id", kOtherDevice.toStdString()}} << Route::setupDeviceName() << false;
        // An empty binding and a null one both count as unbound: this start opens device setup,
        // and the part after the check expects the account to be bound to this device afterwards.
        QTest::newRow("bound to nothing") << Json{{"device_id", ""}} << Route::setupDeviceName() << false;
        QTest::newRow("binding absent") << Json{{"device_id", nullptr}} << Route::setupDeviceName() << false;
        // An administrator passes the check whatever device the account is bound to, so no route
        // is replaced.
        QTest::newRow("administrator bound elsewhere")
            << Json{{"device_id", kOtherDevice.toStdString()}, {"is_admin", 1}} << QString() << true;
        QTest::newRow("this device") << Json{{"device_id", "THIS"}} << QString() << false;
    }

    void startUpCheck()
    {
        QFETCH(Json, record);
        QFETCH(QString, expected);
        QFETCH(bool, admin);

        // The identifier this installation reports. Bindings and the device-setup route are
        // compared against it.
        const QString device = SharedPreferencesServices::deviceUuid();
        const QString phone = newPhone();
        // With no record the uid stays a fresh id, so the stored sign-in names an account the
        // service never had.
        QString id = newId();
        if (!record.is_null()) {
            // The THIS row is bound to the identifier read above, which a data row can't hold
            // because each case's store starts empty.
            if (record.value("device_id", Json()) == Json("THIS"))
                record["device_id"] = device.toStdString();
            record["phone"] = phone.toStdString();
            record["password"] = "secret-1";
            record["name"] = "Meera";
            id = seedUser(record);
        }
        // Writes an earlier sign-in straight into the store, then runs the check a start would
        // run.
        SharedPreferencesServices::setUid(id);
        SharedPreferencesServices::setIsLoggedIn(true);

        AuthController auth;
        QCoro::waitFor(auth.init());

        if (expected.isEmpty()) {
            QVERIFY(m_navigator.replacedRoutes().isEmpty());
        } else {
            QCOMPARE(m_navigator.replacedRoutes().size(), 1);
            QCOMPARE(m_navigator.replacedRoutes().first().name(), expected);
        }
        // Device setup is opened with this installation's identifier.
        if (expected == Route::setupDeviceName())
            QCOMPARE(m_navigator.replacedRoutes().first(), Route::setupDevice(device));
        QCOMPARE(AuthController::isAdminUser(), admin);
        QVERIFY(!auth.loading());
        QVERIFY(m_navigator.toasts().isEmpty());
        // The stored sign-in is left as it is either way.
        QCOMPARE(SharedPreferencesServices::uid(), id);
        QVERIFY(SharedPreferencesServices::isLoggedIn());

        // Worked example: for "bound elsewhere", before is kOtherDevice, the binding stays
        // kOtherDevice, and locked is true. For "bound to nothing", before is empty, the binding
        // becomes this device, and locked is false even though the first start opened device
        // setup.
        if (!record.is_null()) {
            // Starting binds an unbound account to this device, but never takes
            // one that names another device: that account stays locked out of
            // here at every later start (each with fresh state holders over the
            // same preference store), while the others pass the check.
            const QString before = text(record, "device_id");
            const QString binding = before.isEmpty() ? device : before;
            const bool locked = expected == Route::setupDeviceName() && binding != device;
            QCOMPARE(text(storedUser(id), "device_id"), binding);
            // Two more starts, each with a new controller over the same store, must repeat that
            // outcome and leave the binding unchanged.
            for (int restart = 1; restart <= 2; ++restart) {
                m_navigator.reset();
                AuthController nextStart;
                QCoro::waitFor(nextStart.init());
                QCOMPARE(m_navigator.replacedRoutes(),
                         locked ? QList<Route>{Route::setupDevice(device)} : QList<Route>{});
                QCOMPARE(text(storedUser(id), "device_id"), binding);
            }

            // Rewriting the binding kept the password the account signs in with.
            SharedPreferencesServices::clear();
            AuthController signingIn;
            QCoro::waitFor(signingIn.signIn(phone, u"secret-1"_s));
            QCOMPARE(SharedPreferencesServices::uid(), id);
        }
    }

    // A sign-in cut short while its binding is being saved (the process
    // killed) must leave nothing stored: the next start then shows the
    // sign-in screen and its check has no account to look at, let alone rebind.
    void signInStoredOnlyOnceTheBindingIsSaved()
    {
        const QString phone = newPhone();
        const QString id = seedUser({{"phone", phone.toStdString()},
                                     {"password", "secret-1"},
                                     {"name", "Asha"},
                                     {"device_id", kOtherDevice.toStdString()}});
        const QString device = SharedPreferencesServices::deviceUuid();
        // The spy sits between the controller and the service. It records requests and can hold
        // one back.
        ServiceSpy spy(m_service);
        QVERIFY(spy.start());
        useService(spy.baseUrl(), m_service.apiKey());
        const QString killedStore = m_prefsDir.filePath(u"killed-during-sign-in.ini"_s);
        bool bindingArrived = false;
        // Only the PUT, the binding write, matters. Flushing the store before copying it means the
        // copy matches the file on disk at that moment.
        spy.onArrival([&](const ServiceSpy::Request &request) {
            if (request.method != "PUT")
                return;
            bindingArrived = true;
            // The preference store as a kill at this moment would leave it on disk.
            SharedPreferencesServices::prefs().sync();
            QFile::copy(SharedPreferencesServices::fileName(), killedStore);
        });
        // Holding this account's PUT means the copy is taken while the write is still pending. The
        // 500 ms time-out limits how long the held request keeps the sign-in waiting.
        spy.holdWhen(ServiceSpy::methodAndPath("PUT", id.toLatin1()));
        const auto previousTimeout = DioService::timeout();
        DioService::setTimeout(std::chrono::milliseconds(500));
        {
            AuthController auth;
            QCoro::Task<void> signingIn = auth.signIn(phone, u"secret-1"_s);
            // QTRY_VERIFY runs the event loop until the PUT reaches the spy, and the task is then
            // awaited to its end.
            QTRY_VERIFY(bindingArrived);
            QCoro::waitFor(std::move(signingIn));
        }
        DioService::setTimeout(previousTimeout);

        // The next start, over the store the kill left behind.
        SharedPreferencesServices::initPrefs(killedStore);
        QCOMPARE(SharedPreferencesServices::uid(), QString());
        QVERIFY(!SharedPreferencesServices::isLoggedIn());
        QCOMPARE(SharedPreferencesServices::deviceUuid(), device);
        useService(m_service.baseUrl(), m_service.apiKey());
        m_navigator.reset();
        AuthController nextStart;
        QCoro::waitFor(nextStart.init());
        // With no stored uid the check does nothing, and the record keeps its kOtherDevice
        // binding.
        QVERIFY(m_navigator.replacedRoutes().isEmpty());
        QCOMPARE(text(storedUser(id), "device_id"), kOtherDevice);
    }

    // The record a sign-up saves, member for member: what it has not got yet,
    // the uid included, goes as null.
    void signUpSendsTheNewRecord()
    {
        // The spy forwards to the real service, so the sign-up completes while every request is
        // recorded.
        ServiceSpy spy(m_service);
        QVERIFY(spy.start());
        useService(spy.baseUrl(), m_service.apiKey());
        const QString phone = newPhone();
        AuthController auth;
        QCoro::waitFor(auth.signUp(phone, u"first-pass"_s));
        QCOMPARE(m_navigator.replacedRoutes(), QList<Route>{Route::setupAccount(phone)});

        QList<ServiceSpy::Request> saves;
        for (const ServiceSpy::Request &request : spy.requests())
            if (request.method == "PUT")
                saves.append(request);
        // Only PUT requests save a record. The first one is the new account.
        QVERIFY(!saves.isEmpty());
        const Json expected{{"id", nullptr},
                            {"name", ""},
                            {"phone", phone.toStdString()},
                            {"type", "student"},
                            {"class", nullptr},
                            {"university", "NA"},
                            {"collage", "NA"},
                            {"city", "NA"},
                            {"email", nullptr},
                            {"password", "first-pass"},
                            {"is_admin", false},
                            {"token", nullptr},
                            {"is_deleted", false},
                            {"created_at", nullptr},
                            {"updated_at", nullptr},
                            {"device_id", SharedPreferencesServices::deviceUuid().toStdString()}};
        const Json sent = Json::parse(saves.first().body.toStdString(), nullptr, false);
        // Comparing the dumps checks every member and its type at once: false must not arrive as
        // 0, and an unparsable body produces a dump that fails too.
        QCOMPARE(QString::fromStdString(sent.dump()), QString::fromStdString(expected.dump()));
        // The record went to a path id of its own, which is the account's id from then on.
        const QByteArray pathId = saves.first().path.mid(saves.first().path.lastIndexOf('/') + 1);
        QCOMPARE(QString::fromLatin1(pathId), SharedPreferencesServices::uid());
        QCOMPARE(pathId.size(), 36);
    }

    void startUpWithoutStoredUserStaysPut()
    {
        // The flag is set but no uid is stored: getUser yields nothing, and init replaces no
        // route.
        SharedPreferencesServices::setIsLoggedIn(true);
        AuthController auth;
        const std::optional<UserModel> user = QCoro::waitFor(auth.getUser());
        QVERIFY(!user);
        QCoro::waitFor(auth.init());
        QVERIFY(m_navigator.replacedRoutes().isEmpty());
        QVERIFY(!auth.loading());
        // Nothing to check, so nothing written: on a new installation the check
        // runs before the first frame, and making the device identifier is a
        // synchronous write.
        QVERIFY(!SharedPreferencesServices::prefs().contains(SharedPreferencesServices::kDeviceUuid));
    }

    // Saving a profile on an administrator account: the record becomes type user with its token
    // cleared and is_admin kept at 1, and the new password is the one that signs in later.
    void setProfileSavesAsUserAndKeepsAdmin()
    {
        const QString phone = newPhone();
        const QString id = seedUser({{"phone", phone.toStdString()},
                                     {"password", "secret-1"},
                                     {"name", ""},
                                     {"is_admin", 1},
                                     {"type", "student"},
                                     {"token", "t"}});
        AuthController auth;
        QCoro::waitFor(auth.signIn(phone, u"secret-1"_s));
        // Reset so that only setProfile's route is counted.
        m_navigator.reset();

        AuthController::Profile profile;
        profile.name = u"Kiran"_s;
        profile.phone = phone;
        profile.city = u"CSE"_s;
        profile.college = u"GEC"_s;
        profile.university = u"KTU"_s;
        profile.userClass = u"B.Tech"_s;
        profile.email = u"kiran@example.org"_s;
        profile.password = u"new-pass-1"_s;
        QCoro::waitFor(auth.setProfile(profile));

        QCOMPARE(m_navigator.replacedRoutes(), QList<Route>{Route::home()});
        QVERIFY(!auth.loading());
        const Json stored = storedUser(id);
        QCOMPARE(text(stored, "name"), u"Kiran"_s);
        QCOMPARE(text(stored, "type"), u"user"_s);
        QCOMPARE(text(stored, "token"), QString());
        QCOMPARE(text(stored, "collage"), u"GEC"_s);
        QCOMPARE(text(stored, "class"), u"B.Tech"_s);
        QCOMPARE(number(stored, "is_admin"), 1);
        // A date-time with its T separator, not just a date.
        QVERIFY(text(stored, "updated_at").contains(u'T'));

        SharedPreferencesServices::clear();
        AuthController later;
        QCoro::waitFor(later.signIn(phone, u"new-pass-1"_s));
        QCOMPARE(SharedPreferencesServices::uid(), id);
    }

    // Logout removes every key, including the notes entry written just before. As a result the
    // next deviceUuid read yields an identifier unlike the earlier one.
    void logoutEmptiesTheStore()
    {
        const QString phone = newPhone();
        seedUser({{"phone", phone.toStdString()}, {"password", "secret-1"}, {"name", "Asha"}});
        AuthController auth;
        QCoro::waitFor(auth.signIn(phone, u"secret-1"_s));
        const QString device = SharedPreferencesServices::deviceUuid();
        SharedPreferencesServices::setDownloadedNotes(u"[]"_s);
        m_navigator.reset();

        QCoro::waitFor(auth.logout());
        QCOMPARE(m_navigator.replacedRoutes(), QList<Route>{Route::signIn()});
        QVERIFY(SharedPreferencesServices::prefs().allKeys().isEmpty());
        QVERIFY(!auth.loading());
        QVERIFY(SharedPreferencesServices::deviceUuid() != device);
    }

    // Deletion only flags the record is_deleted=1 and signs out locally. The account then falls
    // under the deleted-account refusal that signInRefused covers.
    void deleteProfileMarksAccountAndSignsOut()
    {
        const QString phone = newPhone();
        const QString id =
            seedUser({{"phone", phone.toStdString()}, {"password", "secret-1"}, {"name", "Asha"}});
        AuthController auth;
        QCoro::waitFor(auth.signIn(phone, u"secret-1"_s));
        m_navigator.reset();

        QCoro::waitFor(auth.deleteProfile());
        QVERIFY(!auth.loading());
        QVERIFY(m_navigator.toasts().isEmpty());
        QCOMPARE(number(storedUser(id), "is_deleted"), 1);
        QVERIFY(SharedPreferencesServices::uid().isEmpty());
        QVERIFY(!SharedPreferencesServices::isLoggedIn());
        QVERIFY(!auth.details());

        AuthController again;
        QCoro::waitFor(again.signIn(phone, u"secret-1"_s));
        QCOMPARE(m_navigator.lastToast(), u"Invalid username & password !"_s);
    }

    void serviceDown()
    {
        // Nothing listens on this port, so every request fails to connect.
        const quint16 port = refusedPort();
        useService(u"http://127.0.0.1:%1/public/api/"_s.arg(port), m_service.apiKey());
        // Not the generic text: the request never reached a service, and the toast says so.
        const QString expected = u"Error: Cannot reach the server"_s;

        AuthController auth;
        QCoro::waitFor(auth.signIn(newPhone(), u"secret-1"_s));
        QCOMPARE(m_navigator.toasts(), QStringList{expected});
        expectSignedOut(auth);

        QCoro::waitFor(auth.signUp(newPhone(), u"secret-1"_s));
        QCOMPARE(m_navigator.toasts(), (QStringList{expected, expected}));
        expectSignedOut(auth);

        // A stored user that cannot be read back counts as gone.
        SharedPreferencesServices::setUid(newId());
        QCoro::waitFor(auth.init());
        QCOMPARE(m_navigator.replacedRoutes(), QList<Route>{Route::signIn()});
        QVERIFY(!auth.loading());

        // Deleting while the service can't be reached leaves the stored uid in place.
        QCoro::waitFor(auth.deleteProfile());
        QVERIFY(!auth.loading());
        QVERIFY(!SharedPreferencesServices::uid().isEmpty());
    }

    // Replies no honest service gives: whatever they are, the busy flag ends
    // cleared, the user is told, and nothing is stored or opened.
    void nonsenseReplies_data()
    {
        QTest::addColumn<QByteArray>("scenario");
        QTest::newRow("text body on a 500") << QByteArray("text500");
        QTest::newRow("not JSON on a 200") << QByteArray("garbage200");
        QTest::newRow("page with a text for data") << QByteArray("badPage");
        QTest::newRow("no answer within the time-out") << QByteArray("hang");
    }

    // Each scenario answers every request the same way. A 300 ms time-out lets the hang row
    // finish.
    void nonsenseReplies()
    {
        QFETCH(QByteArray, scenario);
        ScriptedResponder responder;
        QVERIFY(responder.start());
        using Reply = ScriptedResponder::Reply;
        if (scenario == "text500")
            responder.respondAlways(Reply::text(500, "Server Error"));
        else if (scenario == "garbage200")
            responder.respondAlways(Reply::text(200, "<html>hello</html>", "application/json"));
        else if (scenario == "badPage")
            responder.respondAlways(Reply::json(200, R"({"current_page":1,"data":"none","total":1})"));
        else
            responder.respondAlways(Reply::hang());
        useService(responder.baseUrl(), u"key"_s);
        const auto previousTimeout = DioService::timeout();
        DioService::setTimeout(std::chrono::milliseconds(300));

        AuthController auth;
        QCoro::waitFor(auth.signIn(newPhone(), u"secret-1"_s));
        QCoro::waitFor(auth.signUp(newPhone(), u"secret-1"_s));
        SharedPreferencesServices::setUid(newId());
        const std::optional<UserModel> user = QCoro::waitFor(auth.getUser());
        DioService::setTimeout(previousTimeout);

        QVERIFY(!user);
        QVERIFY(!auth.loading());
        // One toast each from signIn and signUp. getUser adds none.
        QCOMPARE(m_navigator.toasts().size(), 2);
        for (const QString &toast : m_navigator.toasts()) {
            QVERIFY2(!toast.isEmpty(), qPrintable(toast));
            // A malformed answer must not be taken for an empty search that finds no user.
            QVERIFY2(toast != u"User not found ! Please signup first !"_s, qPrintable(toast));
        }
        QVERIFY(m_navigator.replacedRoutes().isEmpty());
        QVERIFY(!SharedPreferencesServices::isLoggedIn());
        // Only reads were attempted: no account was written.
        for (const ScriptedResponder::Request &request : responder.requests())
            QCOMPARE(request.method, QByteArray("GET"));
    }

    // The service refuses to store a new account: sign-up stops there.
    void signUpNotSaved()
    {
        ScriptedResponder responder;
        QVERIFY(responder.start());
        // GETs get an empty first page with total 0, so the number looks unregistered. Every other
        // method gets a 422 whose message becomes the toast.
        responder.setHandler([](const ScriptedResponder::Request &request) {
            if (request.method == "GET") {
                return ScriptedResponder::Reply::json(
                    200,
                    R"({"current_page":1,"data":[],"first_page_url":"x","from":null,"last_page":1,)"
                    R"("last_page_url":"x","links":[],"next_page_url":null,"path":"x","per_page":1,)"
                    R"("prev_page_url":null,"to":null,"total":0})");
            }
            return ScriptedResponder::Reply::json(422, R"({"message":"The phone has already been taken."})");
        });
        useService(responder.baseUrl(), u"key"_s);

        AuthController auth;
        QCoro::waitFor(auth.signUp(newPhone(), u"secret-1"_s));
        QCOMPARE(m_navigator.toasts(), QStringList{u"Error: The phone has already been taken."_s});
        expectSignedOut(auth);
        QVERIFY(!auth.details());
    }

    // Rows trace the choice of text. An object body's message wins. Without one, the failure's
    // message is used, and with neither, the fixed internal-exception text. A text body gives way
    // to the failure's message when there is one and is shown itself otherwise. No body and no
    // message gives Error: null.
    void errorToast_data()
    {
        QTest::addColumn<Json>("body"); // null: no response
        QTest::addColumn<QString>("message"); // empty: the failure has none
        QTest::addColumn<QString>("expected");

        QTest::newRow("object with message")
            << Json{{"message", "Phone taken"}} << u"Bad request"_s << u"Error: Phone taken"_s;
        QTest::newRow("object without message")
            << Json{{"error", 1}} << u"Bad request"_s << u"Error: Bad request"_s;
        QTest::newRow("object, no message anywhere")
            << Json::object() << QString() << u"Error: Internal server exception !"_s;
        QTest::newRow("text body with message") << Json("Server Error") << u"Status 500"_s << u"Status 500"_s;
        QTest::newRow("text body without message")
            << Json("Server Error") << QString() << u"Error: Server Error"_s;
        QTest::newRow("no response without message") << Json() << QString() << u"Error: null"_s;
    }

    void errorToast()
    {
        QFETCH(Json, body);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        AuthController auth;
        HttpFailure failure;
        if (!body.is_null())
            failure.body = body;
        if (!message.isEmpty())
            failure.message = message;
        auth.onError(failure);
        QCOMPARE(m_navigator.toasts(), QStringList{expected});
        QVERIFY(!auth.loading());

        // Any std::exception is shown as its what() text after Error:.
        auth.onError(std::runtime_error("disk full"));
        QCOMPARE(m_navigator.lastToast(), u"Error: disk full"_s);
    }

private:
    // Replaces the installation-wide settings, so every controller made afterwards talks to this
    // address with this key.
    static void useService(const QString &baseUrl, const QString &apiKey)
    {
        InstallationSettings settings;
        settings.apiBaseUrl = baseUrl;
        settings.apiKey = apiKey;
        InstallationSettings::setCurrent(settings);
    }

    // A loopback port that nobody listens on.
    static quint16 refusedPort()
    {
        // Listening on port 0 of the loopback takes a free port. The server closes when it goes
        // out of scope, so connections to that port are then refused.
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        return server.serverPort();
    }

    // The counter is never reset, so phones stay unique across cases sharing one service. For
    // example, the first call gives +919876500001.
    QString newPhone() { return u"+9198765%1"_s.arg(++m_phoneCounter, 5, 10, QLatin1Char('0')); }

    // Stores a user record as the service's own client would, and returns its id.
    QString seedUser(Json record)
    {
        QString id = newId();
        record["id"] = id.toStdString();
        if (!record.contains("is_deleted"))
            record["is_deleted"] = 0;
        if (!record.contains("is_admin"))
            record["is_admin"] = 0;
        if (!m_service.put(u"users"_s, id, record))
            ++m_seedFailures;
        return id;
    }

    // Returns the data member of rest/users/<id>, or an empty object when it is missing, so that
    // text and number then read empty and -1.
    Json storedUser(const QString &id)
    {
        const Json reply = m_service.getJson(u"rest/users/"_s + id);
        return reply.value("data", Json::object());
    }

    // Percent-encoding keeps the leading + from being read as a space in the query. The result is
    // -1 when the reply has no total.
    int usersWithPhone(const QString &phone)
    {
        const Json reply =
            m_service.getJson(u"rest/users?phone="_s + QString::fromLatin1(QUrl::toPercentEncoding(phone)));
        return reply.value("total", -1);
    }

    // A numeric member, -1 when missing or not a number.
    static qint64 number(const Json &record, const char *key)
    {
        const Json value = record.value(key, Json());
        return value.is_number_integer() ? value.get<qint64>() : -1;
    }

    // Empty for a missing member, a null or any non-string, so an absent binding and a null one
    // read the same.
    static QString text(const Json &record, const char *key)
    {
        const Json value = record.value(key, Json());
        return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
    }

    // Signed out and idle, with no screen change.
    void expectSignedOut(const AuthController &auth)
    {
        QVERIFY(!auth.loading());
        QVERIFY(SharedPreferencesServices::uid().isEmpty());
        QVERIFY(!SharedPreferencesServices::isLoggedIn());
        QVERIFY(m_navigator.replacedRoutes().isEmpty());
    }

    // Started once in initTestCase and shared by every case.
    QnServiceProcess m_service;
    RecordingNavigator m_navigator;
    // Holds every case's preference file, including the copy made in the kill case.
    QTemporaryDir m_prefsDir;
    // Feeds newPhone.
    int m_phoneCounter = 0;
    // Refused seeds since the last cleanup.
    int m_seedFailures = 0;
};

// A QCoreApplication without GUI gives the event loop that the network requests, waitFor and
// QTRY_VERIFY need.
QTEST_GUILESS_MAIN(TestAuthController)
#include "tst_auth_controller.moc"
