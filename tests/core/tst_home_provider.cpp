// HomeProvider against a real qn-service: the loads, the configuration
// record, the access rules at their boundaries, the confirmed deletion and
// the user-administration actions.

#include "core/auth/auth_controller.h"
#include "core/config/installation_settings.h"
#include "core/config/routes.h"
#include "core/home/home_provider.h"
#include "core/log.h"
#include "core/services/download_service.h"
#include "core/services/shared_preferences_services.h"
#include "fixtures/core_test_environment.h"
#include "fixtures/ftp_server.h"
#include "fixtures/qn_service.h"
#include "fixtures/recording_navigator.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// JSON values compare by their compact text, which also shows in a failure.
#define QCOMPARE_JSON(actual, expected)                                                                      \
    QCOMPARE(QString::fromStdString(Json(actual).dump()), QString::fromStdString(Json(expected).dump()))

namespace {

// Milliseconds passed to m_env->start as the environment's clock. Each expiry in the boundary
// table is kNow plus an offset: kNow + 1 still grants and kNow + 0 does not, so access needs an
// expiry strictly later than this value.
constexpr qint64 kNow = 1'750'000'000'000; // the fixed "now" of the access rules
// One day in milliseconds (24 × 60 × 60 × 1000). It places each seeded subscription's "time" ten
// days before kNow and sets the one-day and thirty-day expiries.
constexpr qint64 kDayMs = 86'400'000;

// The two user ids differ only in their last digit. Both are seeded in init, and only kAdmin gets
// "is_admin" true.
const QString kStudent = u"5b0c1a52-3d1e-4f4a-9c31-0a1b2c3d4e01"_s;
const QString kAdmin = u"5b0c1a52-3d1e-4f4a-9c31-0a1b2c3d4e02"_s;
const QString kSemester = u"0f6e2c1a-7a55-4e0f-8d2b-111111111111"_s;
const QString kOtherSemester = u"0f6e2c1a-7a55-4e0f-8d2b-222222222222"_s;
const QString kTest = u"9a1d6a0e-5e0b-4b8e-9d60-333333333333"_s;
const QString kConfigId = u"c0f1c0f1-0000-4000-8000-000000000001"_s;

// Builds a subscription record in the service's field names. The start "time" is always ten days
// before kNow, so only the user, the semester and the expiry vary between tests. The user may be
// an empty string, as in withoutUidNothingPaidIsOpen.
Json subscriptionJson(const QString &id, const QString &user, const QString &semester, qint64 expiry)
{
    return Json{{"id", id.toStdString()},
                {"userId", user.toStdString()},
                {"time", kNow - 10 * kDayMs},
                {"semester_id", semester.toStdString()},
                {"expiryTime", expiry}};
}

// Both kinds of user share "type" "student", so only "is_admin" tells them apart. An empty
// deviceId is stored as JSON null, which gives a user with no bound device.
Json userJson(const QString &id, bool admin, const QString &deviceId = {})
{
    return Json{{"id", id.toStdString()},
                {"name", admin ? "Staff" : "Student"},
                {"phone", admin ? "+919800000002" : "+919800000001"},
                {"type", "student"},
                {"is_admin", admin},
                {"is_deleted", false},
                {"device_id", deviceId.isEmpty() ? Json(nullptr) : Json(deviceId.toStdString())}};
}

// Starts from a default Chapter and sets isFree to false, so any access the chapter gets comes
// from a subscription to its semester and not from the free flag.
Chapter chapterOf(const QString &semester)
{
    Chapter::Changes changes;
    changes.id = u"chapter-1"_s;
    changes.semesterId = semester;
    changes.isFree = false;
    return Chapter().copyWith(changes);
}

// Only the id and "semester_id" are given; every other field of the note stays at what
// Note::fromJson makes of a missing key.
Note noteOf(const QString &semester)
{
    return Note::fromJson(Json{{"id", "note-1"}, {"semester_id", semester.toStdString()}});
}

Semester semesterWithId(const QString &id)
{
    Semester::Changes changes;
    changes.id = id;
    return Semester().copyWith(changes);
}

// The start and end times are fixed. In testAttemptsNeverExpire the attempt's own 2001 times still
// grant, and the id is the only thing that differs between the granted and the refused tests
// there.
MockTest testWithId(const QString &id)
{
    return MockTest::fromJson(Json{{"id", id.toStdString()},
                                   {"start_time", "2025-06-01T10:00:00.000"},
                                   {"end_time", "2025-06-01T11:00:00.000"}});
}

} // namespace

// QTest calls init before every test function and every data row, and cleanup after it. Each case
// therefore runs against a freshly started service with only its own seeded records.
class TestHomeProvider : public QObject
{
    Q_OBJECT

private:
    // Created in init and destroyed in cleanup; every helper and test reaches the service, the
    // HomeProvider and the navigator through it.
    std::unique_ptr<CoreTestEnvironment> m_env;

    // Signs the user in as the running application would: the stored id, then
    // the user's record read back, which sets the administrator flag.
    void signInAs(const QString &uid)
    {
        // The id must be stored before getUser runs, because getUser reads the record of the
        // stored user. Inside this void helper a failed QVERIFY records the failure and returns
        // from the helper only, so the calling test keeps running.
        SharedPreferencesServices::setUid(uid);
        const std::optional<UserModel> user = QCoro::waitFor(m_env->auth().getUser());
        QVERIFY(user.has_value());
    }

    // Reads rest/<endpoint>/<id> straight from the service, bypassing HomeProvider. A record
    // counts as present only when the reply is an object whose "data" is an object, so an error
    // reply or a null "data" both read as absent.
    bool recordExists(const QString &endpoint, const QString &id)
    {
        const Json reply = m_env->service().getJson(u"rest/"_s + endpoint + u"/"_s + id);
        return reply.is_object() && reply.contains("data") && reply.at("data").is_object();
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<CoreTestEnvironment>();
        const QString media = m_env->dir().filePath(u"media"_s);
        QDir().mkpath(media);
        QString error;
        QVERIFY2(m_env->start(
                     kNow,
                     [&media](InstallationSettings &settings) {
                         settings.configId = kConfigId;
                         settings.ftpHost = u"file://"_s + media;
                     },
                     &error),
                 qPrintable(error));

        // The student is bound to device-1 and the administrator has no device. Signing in as the
        // student last means every test starts as a non-administrator unless it signs in again.
        m_env->seed("users", userJson(kStudent, false, u"device-1"_s));
        m_env->seed("users", userJson(kAdmin, true));
        signInAs(kStudent);
        QVERIFY(!AuthController::isAdminUser());
    }

    void cleanup() { m_env.reset(); }

    void accessRulesAtTheExpiryBoundary_data()
    {
        QTest::addColumn<QString>("heldSemester");
        QTest::addColumn<qint64>("expiresAfterNow");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("granted");

        // Boundary rows for the strict comparison: offset +1 grants, while 0 and −1 refuse, each
        // for the student holding kSemester.
        QTest::newRow("expires a millisecond later") << kSemester << qint64(1) << false << true;
        QTest::newRow("expires exactly now") << kSemester << qint64(0) << false << false;
        QTest::newRow("expired a millisecond ago") << kSemester << qint64(-1) << false << false;
        // Holds a thirty-day subscription to the other semester, so the refusal here comes from
        // the semester not matching, not from expiry.
        QTest::newRow("another semester") << kOtherSemester << qint64(30 * kDayMs) << false << false;
        QTest::newRow("admin, subscription expired") << kSemester << qint64(-1) << true << true;
        // An empty semester means nothing is seeded, and the offset is then unused. The
        // administrator is still granted with no subscription at all.
        QTest::newRow("admin, nothing held") << QString() << qint64(0) << true << true;
    }

    void accessRulesAtTheExpiryBoundary()
    {
        QFETCH(QString, heldSemester);
        QFETCH(qint64, expiresAfterNow);
        QFETCH(bool, admin);
        QFETCH(bool, granted);

        // The subscription belongs to whoever is signed in for the row, so an administrator's row
        // seeds the administrator's own record.
        const QString holder = admin ? kAdmin : kStudent;
        if (!heldSemester.isEmpty())
            m_env->seed("subscriptions",
                        subscriptionJson(u"sub-1"_s, holder, heldSemester, kNow + expiresAfterNow));
        // Switching happens after seeding. init already signed in the student, so non-admin rows
        // need no second sign-in.
        if (admin)
            signInAs(kAdmin);
        QCOMPARE(AuthController::isAdminUser(), admin);

        QCoro::waitFor(m_env->home().loadSubscriptions());
        // An administrator's subscriptions are never read.
        QCOMPARE(m_env->home().subscriptions().size(), !admin && !heldSemester.isEmpty() ? 1 : 0);

        // Chapter, note and semester are each checked against kSemester, so all three access tests
        // must agree for every row.
        QCOMPARE(m_env->home().hasSubscription(chapterOf(kSemester)), granted);
        QCOMPARE(m_env->home().hasSubscriptionNote(noteOf(kSemester)), granted);
        QCOMPARE(m_env->home().hasSubscriptionSemester(semesterWithId(kSemester)), granted);
        // The weaker test looks at neither the semester nor the expiry.
        QCOMPARE(m_env->home().hasSub(), !admin && !heldSemester.isEmpty());
        // Attempts: only an administrator owns a test without one.
        QCOMPARE(m_env->home().hasSubscriptionMock(testWithId(kTest)), admin);
    }

    // The attempt's start and end lie long before kNow, yet it still grants access to its test:
    // attempts are matched by test_id, not by time.
    void testAttemptsNeverExpire()
    {
        m_env->seed("my_mock_tests",
                    Json{{"id", "attempt-1"},
                         {"test_id", kTest.toStdString()},
                         {"user_id", kStudent.toStdString()},
                         {"status", "PAID"},
                         {"start_time", "2001-01-01T00:00:00.000"},
                         {"end_time", "2001-01-01T01:00:00.000"}});
        QCoro::waitFor(m_env->home().loadMyMockTests());
        QCOMPARE(m_env->home().myMockTests().size(), 1);
        QVERIFY(m_env->home().hasSubscriptionMock(testWithId(kTest)));
        // An id with no attempt is refused, so the match is per test and not "any attempt held".
        QVERIFY(!m_env->home().hasSubscriptionMock(testWithId(u"another-test"_s)));
    }

    // Each list gets two records, one per user, for attempts and for subscriptions. Only the
    // student's record survives, which shows the loads filter by the signed-in user.
    void initLoadsEveryListAndNotifiesEightTimes()
    {
        m_env->seed("courses", Json{{"id", "course-1"}, {"name", "B.Tech"}});
        m_env->seed("banners", Json{{"id", "banner-1"}, {"image", "https://media.example/banner.png"}});
        m_env->seed("my_mock_tests",
                    Json{{"id", "attempt-1"},
                         {"test_id", kTest.toStdString()},
                         {"user_id", kStudent.toStdString()},
                         {"status", "PAID"}});
        m_env->seed("my_mock_tests",
                    Json{{"id", "attempt-2"},
                         {"test_id", kTest.toStdString()},
                         {"user_id", kAdmin.toStdString()},
                         {"status", "PAID"}});
        m_env->seed("subscriptions", subscriptionJson(u"sub-1"_s, kStudent, kSemester, kNow + kDayMs));
        m_env->seed("subscriptions", subscriptionJson(u"sub-2"_s, kAdmin, kSemester, kNow + kDayMs));

        QSignalSpy changed(&m_env->home(), &HomeProvider::changed);
        QCoro::waitFor(m_env->home().init());
        // The exact count is pinned, so adding or removing a notification inside init fails here.
        QCOMPARE(changed.size(), 8);
        QVERIFY(!m_env->home().loading());
        QCOMPARE(m_env->home().courses().size(), 1);
        QCOMPARE(m_env->home().courses().first().name(), u"B.Tech"_s);
        QCOMPARE(m_env->home().banners().size(), 1);
        QCOMPARE(m_env->home().myMockTests().size(), 1);
        QCOMPARE(m_env->home().myMockTests().first().id(), u"attempt-1"_s);
        QCOMPARE(m_env->home().subscriptions().size(), 1);
        QCOMPARE(m_env->home().subscriptions().first().id(), u"sub-1"_s);
    }

    void onlyTheFirstHundredCoursesAreHeld()
    {
        // 101 courses with zero-padded ids course-000 to course-100, one more than the hundred
        // that loadCourse keeps.
        for (int i = 0; i < 101; ++i)
            m_env->seed(
                "courses",
                Json{{"id", QStringLiteral("course-%1").arg(i, 3, 10, QLatin1Char('0')).toStdString()}});
        QCoro::waitFor(m_env->home().loadCourse());
        QCOMPARE(m_env->home().courses().size(), qsizetype(100));
    }

    void withoutUidNothingPaidIsOpen()
    {
        // The subscription's user id is empty and the stored uid is cleared as well. An empty uid
        // must not match the empty owner, so nothing opens.
        m_env->seed("subscriptions", subscriptionJson(u"sub-1"_s, QString(), kSemester, kNow + kDayMs));
        SharedPreferencesServices::setUid(QString());
        QCoro::waitFor(m_env->home().init());
        QVERIFY(m_env->home().subscriptions().isEmpty());
        QVERIFY(!m_env->home().hasSubscriptionSemester(semesterWithId(kSemester)));
    }

    void aServiceThatIsDownLeavesLoadingFalse()
    {
        m_env->seed("courses", Json{{"id", "course-1"}, {"name", "B.Tech"}});
        QCoro::waitFor(m_env->home().init());
        QCOMPARE(m_env->home().courses().size(), 1);

        // The first init proved a working load. After the service stops, a second init must empty
        // the lists rather than keep the earlier course, and must still clear loading.
        m_env->stopService();
        QCoro::waitFor(m_env->home().init());
        QVERIFY(!m_env->home().loading());
        QVERIFY(m_env->home().courses().isEmpty());
        QVERIFY(m_env->home().subscriptions().isEmpty());

        // With no service, configure leaves no record and no categories, and opens no dialog.
        QCoro::waitFor(m_env->home().configure());
        QVERIFY(!m_env->home().remoteConfig().has_value());
        QVERIFY(m_env->home().categories().isEmpty());
        QVERIFY(m_env->navigator().configDialogs().isEmpty());
    }

    void configureKeepsTheRecordAndRunsTheGate()
    {
        QVERIFY(m_env->home().categories().isEmpty());
        // The record's categories and departments are JSON arrays encoded as text strings;
        // configure turns them into the string lists checked below.
        m_env->seed("config",
                    Json{{"id", kConfigId.toStdString()},
                         {"androidVersion", "1"},
                         {"isMentanance", true},
                         {"isForceUpdate", false},
                         {"categories", "[\"Engineering\",\"Diploma\"]"},
                         {"departments", "[\"CSE\"]"}});
        QSignalSpy changed(&m_env->home(), &HomeProvider::changed);
        QCoro::waitFor(m_env->home().configure());
        QVERIFY(m_env->home().remoteConfig().has_value());
        QCOMPARE(m_env->home().categories(), (QStringList{u"Engineering"_s, u"Diploma"_s}));
        QCOMPARE(m_env->home().department(), QStringList{u"CSE"_s});
        QCOMPARE(changed.size(), 2);
        // QTRY keeps polling because the dialog can appear after configure has returned. A record
        // with the maintenance flag true gives the "Maintenance Mode" title.
        QTRY_COMPARE(m_env->navigator().configDialogs().size(), 1);
        QCOMPARE(m_env->navigator().configDialogs().first().dialog.title, u"Maintenance Mode"_s);
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }

    void deleteAsksFirst()
    {
        QFETCH(bool, answer);
        m_env->seed("courses", Json{{"id", "course-1"}, {"name", "B.Tech"}});
        m_env->seed("courses", Json{{"id", "course-2"}, {"name", "Diploma"}});
        QCoro::waitFor(m_env->home().loadCourse());
        QCOMPARE(m_env->home().courses().size(), 2);

        // The navigator's reply is primed before the call, since delete_ asks first and waits for
        // that answer.
        m_env->navigator().answerNextConfirm(answer);
        QSignalSpy changed(&m_env->home(), &HomeProvider::changed);
        QCoro::waitFor(m_env->home().delete_(m_env->home().courses().first()));

        QCOMPARE(m_env->navigator().confirmations().size(), 1);
        QCOMPARE(m_env->navigator().confirmations().first(),
                 (ConfirmDialog{u"Confirm Delete ?"_s, u"Are you sure you want to delete this item?"_s,
                                u"Delete"_s, u"Cancel"_s}));
        // course-1 is removed only when confirmed, and course-2 survives either way, so the
        // deletion touches only the chosen item.
        QCOMPARE(recordExists(u"courses"_s, u"course-1"_s), !answer);
        QVERIFY(recordExists(u"courses"_s, u"course-2"_s));
        QVERIFY(!m_env->home().loading());
        // A cancelled delete must not notify at all. A confirmed one drops the course from the
        // held list as well as from the service.
        if (!answer) {
            QCOMPARE(changed.size(), 0);
            QCOMPARE(m_env->home().courses().size(), 2);
        } else {
            QCOMPARE(m_env->home().courses().size(), 1);
            QCOMPARE(m_env->home().courses().first().id(), u"course-2"_s);
        }
    }

    void deleteSubscriptionsOfASemester_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }

    void deleteSubscriptionsOfASemester()
    {
        QFETCH(bool, answer);
        m_env->seed("subscriptions", subscriptionJson(u"sub-1"_s, kStudent, kSemester, kNow + kDayMs));
        m_env->seed("subscriptions", subscriptionJson(u"sub-2"_s, kAdmin, kSemester, kNow + kDayMs));
        // sub-1 and sub-2 belong to different users in kSemester, while sub-3 is in the other
        // semester. Deleting by semester must therefore cross users and leave sub-3 in place.
        m_env->seed("subscriptions", subscriptionJson(u"sub-3"_s, kStudent, kOtherSemester, kNow + kDayMs));

        m_env->navigator().answerNextConfirm(answer);
        QCoro::waitFor(m_env->home().deleteSubscriptions(semesterWithId(kSemester)));
        QCOMPARE(m_env->navigator().confirmations().size(), 1);
        QCOMPARE(
            m_env->navigator().confirmations().first(),
            (ConfirmDialog{u"Confirm Delete ?"_s, u"Are you sure you want to delete all subscriptions?"_s,
                           u"Delete"_s, u"Cancel"_s}));
        if (answer) {
            // QTRY polls because the records can still be disappearing after deleteSubscriptions
            // has returned.
            QTRY_VERIFY(!recordExists(u"subscriptions"_s, u"sub-1"_s));
            QTRY_VERIFY(!recordExists(u"subscriptions"_s, u"sub-2"_s));
        } else {
            QVERIFY(recordExists(u"subscriptions"_s, u"sub-1"_s));
            QVERIFY(recordExists(u"subscriptions"_s, u"sub-2"_s));
        }
        QVERIFY(recordExists(u"subscriptions"_s, u"sub-3"_s));
        QVERIFY(m_env->navigator().toasts().isEmpty());
    }

    void deleteSubscriptionsOfALargeSemesterAgainstAnFtpStore()
    {
        // More subscriptions than the media store takes clients at once.
        constexpr int kCount = 120;
        FtpServerProcess ftp;
        QVERIFY2(ftp.start(), qPrintable(ftp.errorString()));
        InstallationSettings settings = InstallationSettings::current();
        settings.ftpHost = ftp.hostSetting();
        settings.ftpUser = ftp.user();
        settings.ftpPassword = ftp.password();
        InstallationSettings::setCurrent(settings);
        for (int i = 0; i < kCount; ++i)
            m_env->seed("subscriptions",
                        subscriptionJson(u"bulk-%1"_s.arg(i), kStudent, kSemester, kNow + kDayMs));
        m_env->seed("subscriptions", subscriptionJson(u"other"_s, kStudent, kOtherSemester, kNow + kDayMs));

        QStringList lines;
        // Log lines are collected so the test can wait for the summary. For kCount = 120 it reads
        // "Deleted 120 of 120 subscriptions of semester" followed by the semester id.
        Log::setSink([&lines](LogLevel, const QString &line) { lines.append(line); });
        m_env->navigator().answerNextConfirm(true);
        QCoro::waitFor(m_env->home().deleteSubscriptions(semesterWithId(kSemester)));
        const QString summary = u"Deleted %1 of %1 subscriptions of semester %2"_s.arg(kCount).arg(kSemester);
        QTRY_VERIFY_WITH_TIMEOUT(lines.contains(summary), 60000);
        // The sink captures the local list by reference, so it is removed before the list goes out
        // of scope.
        Log::setSink({});

        // per_page=1000 fetches every remaining subscription in one reply, so the count of one is
        // complete.
        const Json left = m_env->service().getJson(u"rest/subscriptions?per_page=1000"_s).at("data");
        QCOMPARE(left.size(), size_t(1));
        QCOMPARE_JSON(left.at(0).at("id"), "other");
        QVERIFY(m_env->navigator().toasts().isEmpty());
    }

    void resetUserDeviceUnbindsTheUser()
    {
        const UserModel user = UserModel::fromJson(userJson(kStudent, false, u"device-1"_s));
        QVERIFY(QCoro::waitFor(m_env->home().resetUserDevice(user)));
        QCOMPARE(m_env->navigator().lastToast(), u"User Device reset successfully !"_s);
        const Json stored = m_env->service().getJson(u"rest/users/"_s + kStudent).at("data");
        // Either a JSON null or an empty string counts as unbound. The unchanged name shows the
        // other fields of the user were kept.
        QVERIFY(stored.at("device_id").is_null() || stored.at("device_id") == "");
        QCOMPARE_JSON(stored.at("name"), "Student");
    }

    void resetUserDeviceReportsAFailedSave()
    {
        const UserModel user = UserModel::fromJson(userJson(kStudent, false, u"device-1"_s));
        m_env->stopService();
        QVERIFY(!QCoro::waitFor(m_env->home().resetUserDevice(user)));
        // Only the start of the toast is fixed; the rest of the text carries the cause and is not
        // checked.
        QVERIFY(m_env->navigator().lastToast().startsWith(u"User Device reset failed !"_s));
    }

    void deleteFileRemovesTheDownloadAndNotifies()
    {
        const QString kept = m_env->dir().filePath(u"kept.pdf"_s);
        const QString removed = m_env->dir().filePath(u"removed.pdf"_s);
        for (const QString &path : {kept, removed}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("%PDF-1.4");
        }
        const QList<DownloadModel> index{
            DownloadModel(kept, {}, u"CSE"_s, u"Maths"_s, u"Sem 1"_s, u"Limits"_s, u"Notes 1"_s,
                          u"https://media.example/kept.pdf"_s),
            DownloadModel(removed, {}, u"CSE"_s, u"Maths"_s, u"Sem 1"_s, u"Limits"_s, u"Notes 2"_s,
                          u"https://media.example/removed.pdf"_s)};
        // The index is saved through the download service, so downloads() reads both entries back
        // in the order they were saved.
        QVERIFY(QCoro::waitFor(m_env->home().downloadService()->saveDownloads(index)).ok());
        QCOMPARE(m_env->home().downloads().size(), qsizetype(2));

        QSignalSpy changed(&m_env->home(), &HomeProvider::changed);
        // Index 1 is the "removed" entry. The file on disk goes, the list shrinks to the kept
        // entry, and exactly one change is sent.
        QCoro::waitFor(m_env->home().deleteFile(m_env->home().downloads().at(1)));
        QCOMPARE(changed.size(), 1);
        QVERIFY(!QFile::exists(removed));
        QVERIFY(QFile::exists(kept));
        QCOMPARE(m_env->home().downloads().size(), qsizetype(1));
        QCOMPARE(m_env->home().downloads().first().path(), kept);
    }

    void grantScreensAnswerTheirResult_data()
    {
        QTest::addColumn<bool>("exam");
        QTest::addColumn<QVariant>("closedWith");
        QTest::addColumn<bool>("granted");
        // A screen closed with true grants. An empty QVariant stands for a screen closed without a
        // result, and that must answer false.
        QTest::newRow("subscription granted") << false << QVariant(true) << true;
        QTest::newRow("subscription closed without a grant") << false << QVariant() << false;
        QTest::newRow("exam granted") << true << QVariant(true) << true;
        QTest::newRow("exam closed without a grant") << true << QVariant() << false;
    }

    void grantScreensAnswerTheirResult()
    {
        QFETCH(bool, exam);
        QFETCH(QVariant, closedWith);
        QFETCH(bool, granted);
        const UserModel user = UserModel::fromJson(userJson(kStudent, false, u"device-1"_s));
        // The result is primed before the call, because activateTest and activateSub open a route
        // and wait for the value it closes with.
        m_env->navigator().answerNextOpen(closedWith);
        const bool answer =
            QCoro::waitFor(exam ? m_env->home().activateTest(user) : m_env->home().activateSub(user));
        QCOMPARE(answer, granted);
        QCOMPARE(m_env->navigator().openedRoutes().size(), 1);
        // Exactly one route is opened, and it is built from the user's JSON, so the screen
        // receives the whole user record.
        QCOMPARE(m_env->navigator().openedRoutes().first(),
                 exam ? Route::activateExam(user.toJson()) : Route::activateSubscription(user.toJson()));
    }
};

// Runs the tests under a QCoreApplication with no GUI, which is enough for the event loop that
// QCoro::waitFor and QTRY rely on.
QTEST_GUILESS_MAIN(TestHomeProvider)
#include "tst_home_provider.moc"
