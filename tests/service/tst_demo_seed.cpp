// The demo catalogue as qn-service --demo seeds it: generated into a temporary
// folder, then checked the way the app and the service will use it.

#include "demo_seed.h"
#include "demo_video.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <set>

using namespace Qt::StringLiterals;
using Json = nlohmann::ordered_json;

namespace {

// Used only as text: the seed puts it in front of each media link, and localFileFor strips it off
// again to find the file on disk.
const std::string publicUrl = "http://127.0.0.1:18080/public/uploads/uploads/";

// Json is ordered_json, so the keys come back in insertion order, and comparing them also checks
// their order.
std::vector<std::string> keysOf(const Json &record)
{
    std::vector<std::string> keys;
    for (auto it = record.begin(); it != record.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// Keeps the seed's order and returns an empty vector when no record belongs to the endpoint.
std::vector<Json> recordsOf(const DemoSeed &seed, const std::string &endpoint)
{
    std::vector<Json> found;
    for (const auto &[e, record] : seed.records)
        if (e == endpoint)
            found.push_back(record);
    return found;
}

// at("id") throws if a record has no id; ids are collected into a set so membership lookups are
// cheap.
std::set<std::string> idsOf(const DemoSeed &seed, const std::string &endpoint)
{
    std::set<std::string> ids;
    for (const Json &r : recordsOf(seed, endpoint))
        ids.insert(r.at("id").get<std::string>());
    return ids;
}

// A match anywhere inside any printed line counts, so a phone number plus its password can be
// found inside a longer sentence.
bool joinedLinesContain(const DemoSeed &seed, const std::string &needle)
{
    for (const std::string &line : seed.lines)
        if (line.find(needle) != std::string::npos)
            return true;
    return false;
}

// Text that does not match the format exactly, milliseconds included, gives an invalid QDateTime,
// which the callers check.
QDateTime testWindowTime(const Json &value)
{
    return QDateTime::fromString(QString::fromStdString(value.get<std::string>()),
                                 u"yyyy-MM-dd HH:mm:ss.zzz"_s);
}

// Empty pieces are kept: "a,,b" gives {"a","","b"}, "" gives {""}, and a trailing comma gives an
// empty last piece. This lets the option checks catch stray commas.
std::vector<std::string> split(const std::string &text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        pieces.push_back(text.substr(start, comma - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

// rfind with position 0 is a starts-with test: publicUrl + "x.png" maps to mediaDir + "/x.png".
// Any other link gives an empty path, which callers read as being outside the folder.
QString localFileFor(const QString &mediaDir, const std::string &link)
{
    if (link.rfind(publicUrl, 0) != 0)
        return {};
    return mediaDir + u'/' + QString::fromStdString(link.substr(publicUrl.size()));
}

} // namespace

class TestDemoSeed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void recordsCarryTheKeysTheAppSends_data();
    void recordsCarryTheKeysTheAppSends();
    void idsAreUniqueUuidsAndParentsComeFirst();
    void referencesPointAtExistingParents();
    void configurationLetsThisBuildThrough();
    void accountsAndPrintedLines();
    void contentExercisesTheAccessRules();
    void mockTestsAreOpenAndWellEncoded();
    void mediaFilesAreRealAndOwnedByOneRecord();
    void seedingAgainGivesTheSameIdsAndHidesChosenPasswords();
    void unwritableMediaFolderStillSeeds();
    void nonGraphicalApplicationStillSeeds();
    void videoThatCannotBeWrittenFailsCleanly();

private:
    // Removed with all of its contents when the test object is destroyed; both the shared seed's
    // media and the blocker file live here.
    QTemporaryDir m_dir;
    QString m_mediaDir;
    // Generated once in initTestCase and read by most test functions without being changed.
    DemoSeed m_seed;
};

void TestDemoSeed::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_mediaDir = m_dir.filePath(u"media"_s);
    // No application object exists here, exactly as in qn-service.
    QVERIFY(QCoreApplication::instance() == nullptr);
    // Default credentials, so accountsAndPrintedLines can compare the stored passwords with a
    // fresh DemoCredentials.
    m_seed = makeDemoSeed(m_mediaDir.toStdString(), publicUrl, DemoCredentials{});
    QVERIFY(QCoreApplication::instance() == nullptr);
    QVERIFY(!m_seed.records.empty());
}

void TestDemoSeed::recordsCarryTheKeysTheAppSends_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("atLeast");

    QTest::newRow("courses") << u"courses"_s << QStringList{u"id"_s, u"name"_s, u"image"_s, u"description"_s}
                             << 2;
    QTest::newRow("departments") << u"departments"_s
                                 << QStringList{u"id"_s, u"name"_s, u"image"_s, u"course_id"_s,
                                                u"description"_s}
                                 << 2;
    QTest::newRow("semesters") << u"semesters"_s << QStringList{u"id"_s,
                                                                u"name"_s,
                                                                u"image"_s,
                                                                u"department_id"_s,
                                                                u"description"_s,
                                                                u"price"_s,
                                                                u"subscription_month"_s}
                               << 2;
    QTest::newRow("subjects") << u"subjects"_s
                              << QStringList{u"id"_s, u"name"_s, u"image"_s, u"semester_id"_s,
                                             u"description"_s}
                              << 2;
    QTest::newRow("chapters") << u"chapters"_s
                              << QStringList{u"id"_s,         u"name"_s,        u"image"_s,
                                             u"subject_id"_s, u"semester_id"_s, u"video_link"_s,
                                             u"is_free"_s,    u"description"_s}
                              << 3;
    QTest::newRow("notes") << u"notes"_s << QStringList{u"id"_s,         u"pdf_link"_s,    u"chapter_id"_s,
                                                        u"subject_id"_s, u"semester_id"_s, u"description"_s,
                                                        u"share"_s,      u"is_mcq"_s}
                           << 2;
    QTest::newRow("live_class") << u"live_class"_s
                                << QStringList{u"id"_s,   u"name"_s,   u"image"_s,       u"link"_s,
                                               u"time"_s, u"isFree"_s, u"semester_id"_s, u"description"_s}
                                << 1;
    QTest::newRow("banners") << u"banners"_s << QStringList{u"id"_s, u"image"_s} << 1;
    QTest::newRow("mock_tests") << u"mock_tests"_s
                                << QStringList{u"id"_s,         u"name"_s,          u"description"_s,
                                               u"start_time"_s, u"end_time"_s,      u"is_free"_s,
                                               u"price"_s,      u"negative_marks"_s}
                                << 2;
    QTest::newRow("quiz_questions") << u"quiz_questions"_s
                                    << QStringList{u"id"_s,      u"test_id"_s,       u"question"_s,
                                                   u"options"_s, u"correct_index"_s, u"image_url"_s}
                                    << 10;
    QTest::newRow("subscriptions") << u"subscriptions"_s
                                   << QStringList{u"id"_s, u"userId"_s, u"time"_s, u"semester_id"_s,
                                                  u"expiryTime"_s}
                                   << 1;
    QTest::newRow("transactions") << u"transactions"_s
                                  << QStringList{u"id"_s,          u"amount"_s,       u"student_id"_s,
                                                 u"studentName"_s, u"studentPhone"_s, u"semester_id"_s,
                                                 u"ref"_s,         u"meta_data"_s,    u"status"_s,
                                                 u"description"_s, u"time"_s}
                                  << 1;
    QTest::newRow("users") << u"users"_s
                           << QStringList{u"id"_s,         u"name"_s,       u"phone"_s,      u"type"_s,
                                          u"class"_s,      u"university"_s, u"collage"_s,    u"city"_s,
                                          u"email"_s,      u"password"_s,   u"is_admin"_s,   u"token"_s,
                                          u"is_deleted"_s, u"created_at"_s, u"updated_at"_s, u"device_id"_s}
                           << 2;
    QTest::newRow("config") << u"config"_s << QStringList{u"id"_s,
                                                          u"upi"_s,
                                                          u"upiName"_s,
                                                          u"androidVersion"_s,
                                                          u"iosVersion"_s,
                                                          u"forceMessage"_s,
                                                          u"isForceUpdate"_s,
                                                          u"isMentanance"_s,
                                                          u"mentananceMessage"_s,
                                                          u"categories"_s,
                                                          u"departments"_s}
                            << 1;
    // The service stamps nothing itself, so the announcement brings its date.
    QTest::newRow("notifications") << u"notifications"_s
                                   << QStringList{u"id"_s,       u"title"_s, u"body"_s, u"image"_s,
                                                  u"receiver"_s, u"type"_s,  u"data"_s, u"created_at"_s}
                                   << 1;
}

void TestDemoSeed::recordsCarryTheKeysTheAppSends()
{
    QFETCH(QString, endpoint);
    QFETCH(QStringList, keys);
    QFETCH(int, atLeast);
    std::vector<std::string> expected;
    for (const QString &k : keys)
        expected.push_back(k.toStdString());

    const std::vector<Json> records = recordsOf(m_seed, endpoint.toStdString());
    // The endpoint name is the failure message, so a missing or short endpoint names itself.
    QVERIFY2(records.size() >= static_cast<size_t>(atLeast), qPrintable(endpoint));
    for (const Json &r : records) {
        // The whole key list must match, so a missing key, an extra key or a reordered key fails.
        QCOMPARE(keysOf(r), expected);
        // Booleans go out as JSON booleans, ids and texts as strings.
        for (const char *flag : {"is_free", "isFree", "share", "is_mcq", "is_admin", "is_deleted",
                                 "isForceUpdate", "isMentanance"})
            if (r.contains(flag))
                QVERIFY2(r.at(flag).is_boolean(), flag);
        QVERIFY(r.at("id").is_string());
    }
}

void TestDemoSeed::idsAreUniqueUuidsAndParentsComeFirst()
{
    // Lower-case hex only, version digit 4 and variant nibble 8, 9, a or b.
    static const QRegularExpression uuid(
        u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s);
    std::set<std::string> seen;
    for (const auto &[endpoint, record] : m_seed.records) {
        const std::string id = record.at("id").get<std::string>();
        QVERIFY2(uuid.match(QString::fromStdString(id)).hasMatch(), id.c_str());
        // The set spans every endpoint, so an id may not repeat even across different tables.
        QVERIFY2(seen.insert(id).second, ("duplicate id " + id).c_str());
    }

    // The service inserts in the given order, so no record comes before the one it points at.
    const std::vector<std::string> order{"config",        "users",        "courses",      "departments",
                                         "semesters",     "subjects",     "chapters",     "notes",
                                         "live_class",    "banners",      "mock_tests",   "quiz_questions",
                                         "subscriptions", "transactions", "notifications"};
    std::map<std::string, size_t> rank;
    for (size_t i = 0; i < order.size(); ++i)
        rank[order[i]] = i;
    std::map<std::string, size_t> firstOf;
    std::map<std::string, size_t> lastOf;
    for (size_t i = 0; i < m_seed.records.size(); ++i) {
        const std::string &endpoint = m_seed.records[i].first;
        // An endpoint missing from the order list fails here before any ranking is done.
        QVERIFY2(rank.count(endpoint) == 1, endpoint.c_str());
        // try_emplace keeps the first index seen, while lastOf is overwritten, so it ends on the
        // last index.
        firstOf.try_emplace(endpoint, i);
        lastOf[endpoint] = i;
    }
    // True only if every parent record comes before every child record; at() throws if either
    // endpoint has no record at all.
    auto before = [&](const char *parent, const char *child) {
        return lastOf.at(parent) < firstOf.at(child);
    };
    QVERIFY(before("courses", "departments"));
    QVERIFY(before("departments", "semesters"));
    QVERIFY(before("semesters", "subjects"));
    QVERIFY(before("subjects", "chapters"));
    QVERIFY(before("chapters", "notes"));
    QVERIFY(before("semesters", "live_class"));
    QVERIFY(before("users", "subscriptions"));
    QVERIFY(before("semesters", "subscriptions"));
}

void TestDemoSeed::referencesPointAtExistingParents()
{
    const auto courses = idsOf(m_seed, "courses");
    const auto departments = idsOf(m_seed, "departments");
    const auto semesters = idsOf(m_seed, "semesters");
    const auto tests = idsOf(m_seed, "mock_tests");
    const auto users = idsOf(m_seed, "users");

    for (const Json &d : recordsOf(m_seed, "departments"))
        QVERIFY(courses.count(d.at("course_id")));
    for (const Json &s : recordsOf(m_seed, "semesters"))
        QVERIFY(departments.count(s.at("department_id")));

    std::map<std::string, std::string> semesterOfSubject;
    for (const Json &s : recordsOf(m_seed, "subjects")) {
        QVERIFY(semesters.count(s.at("semester_id")));
        semesterOfSubject[s.at("id")] = s.at("semester_id");
    }
    std::map<std::string, std::string> subjectOfChapter;
    for (const Json &c : recordsOf(m_seed, "chapters")) {
        QVERIFY(semesterOfSubject.count(c.at("subject_id")));
        // Access to a chapter is decided by its own semester id: it must be its subject's.
        QCOMPARE(c.at("semester_id").get<std::string>(), semesterOfSubject.at(c.at("subject_id")));
        subjectOfChapter[c.at("id")] = c.at("subject_id");
    }
    for (const Json &n : recordsOf(m_seed, "notes")) {
        QVERIFY(semesterOfSubject.count(n.at("subject_id")));
        QCOMPARE(n.at("semester_id").get<std::string>(), semesterOfSubject.at(n.at("subject_id")));
        // An empty chapter_id ties the note to its subject alone; any other value must name a
        // chapter of that same subject.
        const std::string chapter = n.at("chapter_id");
        if (!chapter.empty())
            QCOMPARE(subjectOfChapter.at(chapter), n.at("subject_id").get<std::string>());
    }
    for (const Json &l : recordsOf(m_seed, "live_class"))
        QVERIFY(semesters.count(l.at("semester_id")));
    for (const Json &q : recordsOf(m_seed, "quiz_questions"))
        QVERIFY(tests.count(q.at("test_id")));
    for (const Json &s : recordsOf(m_seed, "subscriptions")) {
        QVERIFY(users.count(s.at("userId")));
        QVERIFY(semesters.count(s.at("semester_id")));
    }
    const auto subscriptions = idsOf(m_seed, "subscriptions");
    for (const Json &t : recordsOf(m_seed, "transactions")) {
        QVERIFY(users.count(t.at("student_id")));
        QVERIFY(semesters.count(t.at("semester_id")));
        // A transaction's ref must be the id of a seeded subscription.
        QVERIFY(subscriptions.count(t.at("ref")));
    }
}

void TestDemoSeed::configurationLetsThisBuildThrough()
{
    const auto configs = recordsOf(m_seed, "config");
    QCOMPARE(configs.size(), size_t(1));
    const Json &c = configs.front();
    QCOMPARE(c.at("id").get<std::string>(), std::string(demo_ids::config));
    // The app compares this text with its own build number: equal means no update dialog.
    const QString product = QStringLiteral(QUENLO_PRODUCT_VERSION);
    // Only the text after the first '+' is compared: a product version of "1.2.0+45" must give
    // "45". Without a '+', section returns an empty string.
    QCOMPARE(QString::fromStdString(c.at("androidVersion").get<std::string>()), product.section(u'+', 1));
    QVERIFY(c.at("isMentanance") == Json(false));
    QVERIFY(c.at("isForceUpdate") == Json(false));
    for (const char *list : {"categories", "departments"}) {
        QVERIFY2(c.at(list).is_string(), list);
        // These lists are JSON text inside a string, parsed a second time here; text that does not
        // parse throws and fails the test.
        const Json parsed = Json::parse(c.at(list).get<std::string>());
        QVERIFY(parsed.is_array());
        QVERIFY(!parsed.empty());
        for (const Json &e : parsed)
            QVERIFY(e.is_string());
    }
    // The printed lines must mention the config id.
    QVERIFY(joinedLinesContain(m_seed, std::string(demo_ids::config)));
}

void TestDemoSeed::accountsAndPrintedLines()
{
    // "+91", then a digit from 6 to 9, then nine more digits: thirteen characters in all.
    static const QRegularExpression indianMobile(u"^\\+91[6-9][0-9]{9}$"_s);
    std::map<std::string, Json> byId;
    for (const Json &u : recordsOf(m_seed, "users"))
        byId[u.at("id")] = u;
    const Json &admin = byId.at(std::string(demo_ids::admin));
    const Json &student = byId.at(std::string(demo_ids::student));
    QVERIFY(admin.at("is_admin") == Json(true));
    QVERIFY(student.at("is_admin") == Json(false));
    const DemoCredentials defaults;
    // Each account is paired with the default password it was seeded with.
    for (const auto &[user, password] :
         {std::pair{admin, defaults.adminPassword}, {student, defaults.studentPassword}}) {
        QVERIFY(indianMobile.match(QString::fromStdString(user.at("phone").get<std::string>())).hasMatch());
        QVERIFY(user.at("is_deleted") == Json(false));
        QCOMPARE(user.at("password").get<std::string>(), password);
        QVERIFY(
            !user.at("name").get<std::string>().empty()); // a named account goes straight home after sign-in
        // The printed line must hold the exact form "<phone>, password <password>".
        QVERIFY(joinedLinesContain(m_seed, user.at("phone").get<std::string>() + ", password " + password));
    }
    QCOMPARE(admin.at("phone").get<std::string>(), std::string(demo_ids::adminPhone));
    QCOMPARE(student.at("phone").get<std::string>(), std::string(demo_ids::studentPhone));
}

void TestDemoSeed::contentExercisesTheAccessRules()
{
    const auto chapters = recordsOf(m_seed, "chapters");
    int freeChapters = 0, paidChapters = 0, ownVideos = 0, externalVideos = 0;
    for (const Json &c : chapters) {
        (c.at("is_free").get<bool>() ? freeChapters : paidChapters)++;
        const std::string link = c.at("video_link");
        // A link under publicUrl is a video the seed wrote itself; exactly one such chapter is
        // required, and mediaFilesAreRealAndOwnedByOneRecord counts the same file.
        if (link.rfind(publicUrl, 0) == 0)
            ++ownVideos;
        else if (link.rfind("https://", 0) == 0)
            ++externalVideos;
        else
            QFAIL(("chapter without a playable link: " + c.dump()).c_str());
    }
    QVERIFY(freeChapters >= 1);
    QVERIFY(paidChapters >= 1);
    QCOMPARE(ownVideos, 1);
    QVERIFY(externalVideos >= 1);

    int notes = 0, papers = 0;
    for (const Json &n : recordsOf(m_seed, "notes"))
        (n.at("is_mcq").get<bool>() ? papers : notes)++;
    QVERIFY(notes >= 1);
    QVERIFY(papers >= 1);

    // The student holds one semester, still running, and that semester has paid content;
    // some other semester stays locked for them.
    const auto subscriptions = recordsOf(m_seed, "subscriptions");
    QCOMPARE(subscriptions.size(), size_t(1));
    const Json &sub = subscriptions.front();
    QCOMPARE(sub.at("userId").get<std::string>(), std::string(demo_ids::student));
    // Both times are milliseconds since the epoch; the subscription must have started and not yet
    // ended.
    QVERIFY(sub.at("expiryTime").get<qint64>() > QDateTime::currentMSecsSinceEpoch());
    QVERIFY(sub.at("time").get<qint64>() < QDateTime::currentMSecsSinceEpoch());
    bool subscribedHasPaid = false, otherHasPaid = false;
    for (const Json &c : chapters) {
        if (c.at("is_free").get<bool>())
            continue;
        (c.at("semester_id") == sub.at("semester_id") ? subscribedHasPaid : otherHasPaid) = true;
    }
    QVERIFY(subscribedHasPaid);
    QVERIFY(otherHasPaid);

    bool freeLive = false, paidLive = false;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const Json &l : recordsOf(m_seed, "live_class")) {
        (l.at("isFree").get<bool>() ? freeLive : paidLive) = true;
        QVERIFY(l.at("time").is_number_integer());
        // The class time must lie within 24 hours of now, in either direction.
        QVERIFY(std::llabs(l.at("time").get<qint64>() - now) < 24LL * 3600 * 1000);
        QVERIFY(l.at("link").get<std::string>().rfind("https://", 0) == 0);
    }
    // Holds once any live class exists; which kind it is does not matter.
    QVERIFY(freeLive || paidLive);
}

void TestDemoSeed::mockTestsAreOpenAndWellEncoded()
{
    const QDateTime now = QDateTime::currentDateTime();
    std::map<std::string, int> questionsPerTest;
    bool freeTest = false, paidTest = false;
    for (const Json &t : recordsOf(m_seed, "mock_tests")) {
        const QDateTime start = testWindowTime(t.at("start_time"));
        const QDateTime end = testWindowTime(t.at("end_time"));
        QVERIFY(start.isValid());
        QVERIFY(end.isValid());
        // Open now, so either can be started at once.
        QVERIFY(start < now);
        QVERIFY(now < end);
        if (t.at("is_free").get<bool>()) {
            freeTest = true;
        } else {
            paidTest = true;
            QVERIFY(t.at("price").is_number_integer());
            // Only paid tests must carry a whole, positive price.
            QVERIFY(t.at("price").get<int>() > 0);
        }
        QVERIFY(t.at("negative_marks").is_number());
        // Every test starts at zero, so a test without questions still fails the count check
        // below.
        questionsPerTest[t.at("id")] = 0;
    }
    QVERIFY(freeTest);
    QVERIFY(paidTest);

    bool multiChoice = false;
    for (const Json &q : recordsOf(m_seed, "quiz_questions")) {
        // at() throws for a question whose test_id names no seeded test.
        ++questionsPerTest.at(q.at("test_id"));
        QVERIFY(q.at("options").is_string());
        QVERIFY(q.at("correct_index").is_string());
        // Both fields are comma lists: options "A,B,C,D" with correct_index "0,2" give four
        // options and two answers, which counts as multiple choice.
        const auto options = split(q.at("options"));
        QVERIFY(options.size() >= 2);
        for (const std::string &o : options)
            QVERIFY(!o.empty());
        const auto correct = split(q.at("correct_index"));
        multiChoice = multiChoice || correct.size() > 1;
        for (const std::string &piece : correct) {
            bool ok = false;
            // Base-10 parsing; an empty or non-digit piece leaves ok false and fails with that
            // piece as the message.
            const int position = QString::fromStdString(piece).toInt(&ok, 10);
            QVERIFY2(ok, piece.c_str());
            QVERIFY(position >= 0 && position < static_cast<int>(options.size()));
        }
    }
    QVERIFY(multiChoice);
    // Each test needs at least five questions.
    for (const auto &[test, count] : questionsPerTest)
        QVERIFY2(count >= 5, test.c_str());
}

void TestDemoSeed::mediaFilesAreRealAndOwnedByOneRecord()
{
    std::map<QString, int> references;
    // Returns the local path for a media link, counts each reference, and returns empty for
    // missing, non-string or empty fields and for external https videos.
    auto linkOf = [&](const Json &record, const char *key) -> QString {
        if (!record.contains(key) || !record.at(key).is_string() || record.at(key).get<std::string>().empty())
            return {};
        const std::string link = record.at(key);
        if (link.rfind("https://", 0) == 0 && std::string(key) == "video_link")
            return {};
        const QString file = localFileFor(m_mediaDir, link);
        if (file.isEmpty()) {
            // qFail records the failure but cannot leave the test function from inside the lambda,
            // so an empty path is returned and the caller skips the link.
            QTest::qFail(("link outside the public media folder: " + link).c_str(), __FILE__, __LINE__);
            return {};
        }
        ++references[file];
        return file;
    };

    // The page count is only checked when pdfinfo is installed; the "%PDF-" header is always
    // checked.
    const QString pdfinfo = QStandardPaths::findExecutable(u"pdfinfo"_s);
    int pictures = 0, documents = 0, videos = 0;
    for (const auto &[endpoint, record] : m_seed.records) {
        for (const char *key : {"image", "image_url"}) {
            const QString file = linkOf(record, key);
            if (file.isEmpty())
                continue;
            const QImage image(file);
            QVERIFY2(!image.isNull(), qPrintable(file));
            // Every picture must be at least 320 by 200 pixels.
            QVERIFY(image.width() >= 320 && image.height() >= 200);
            ++pictures;
        }
        if (const QString file = linkOf(record, "pdf_link"); !file.isEmpty()) {
            QFile pdf(file);
            QVERIFY(pdf.open(QIODevice::ReadOnly));
            QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
            if (!pdfinfo.isEmpty()) {
                QProcess info;
                info.start(pdfinfo, {file});
                // pdfinfo gets up to ten seconds to finish.
                QVERIFY(info.waitForFinished(10000));
                QCOMPARE(info.exitCode(), 0);
                const QString out = QString::fromUtf8(info.readAllStandardOutput());
                const auto pages = QRegularExpression(u"Pages:\\s+(\\d+)"_s).match(out);
                QVERIFY2(pages.hasMatch(), qPrintable(out));
                // A title page and at least two pages of content.
                QVERIFY2(pages.captured(1).toInt() >= 3, qPrintable(out));
            }
            ++documents;
        }
        if (const QString file = linkOf(record, "video_link"); !file.isEmpty()) {
            QFile video(file);
            QVERIFY(video.open(QIODevice::ReadOnly));
            QCOMPARE(video.read(4), QByteArray("\x1a\x45\xdf\xa3")); // the WebM (EBML) signature
            QVERIFY2(video.size() > 20 * 1024, "five seconds of video are more than a header");
            ++videos;
        }
    }
    QVERIFY(pictures >= 15);
    QVERIFY(documents >= 4);
    QCOMPARE(videos, 1);

    // Deleting a record removes its files by name: no file may serve two records,
    // and nothing is left in the folder that no record names.
    for (const auto &[file, count] : references)
        QVERIFY2(count == 1, qPrintable(file));
    // Only files are listed, not folders. Equal counts plus every name having a reference together
    // mean no file on disk is unreferenced.
    const QStringList onDisk = QDir(m_mediaDir).entryList(QDir::Files);
    QCOMPARE(static_cast<size_t>(onDisk.size()), references.size());
    for (const QString &name : onDisk)
        QVERIFY2(references.count(m_mediaDir + u'/' + name) == 1, qPrintable(name));
}

// Reseeds into a separate folder with a chosen admin password flagged as coming from the
// environment.
void TestDemoSeed::seedingAgainGivesTheSameIdsAndHidesChosenPasswords()
{
    QTemporaryDir other;
    QVERIFY(other.isValid());
    DemoCredentials chosen;
    chosen.adminPassword = "chosen-admin-secret";
    chosen.adminFromEnvironment = true;
    const DemoSeed again = makeDemoSeed(other.path().toStdString(), publicUrl, chosen);

    QCOMPARE(again.records.size(), m_seed.records.size());
    // Same endpoints in the same order with the same ids, so ids do not depend on the run.
    for (size_t i = 0; i < again.records.size(); ++i) {
        QCOMPARE(again.records[i].first, m_seed.records[i].first);
        QVERIFY(again.records[i].second.at("id") == m_seed.records[i].second.at("id"));
    }
    for (const Json &u : recordsOf(again, "users"))
        if (u.at("id") == demo_ids::admin)
            QCOMPARE(u.at("password").get<std::string>(), chosen.adminPassword);
    // The chosen password is stored but never printed; the lines name the environment variable,
    // and the default student password is still printed.
    QVERIFY(!joinedLinesContain(again, chosen.adminPassword));
    QVERIFY(joinedLinesContain(again, "QN_DEMO_ADMIN_PASSWORD"));
    QVERIFY(joinedLinesContain(again, DemoCredentials{}.studentPassword));
}

// The records are still produced with the same count, only without media.
void TestDemoSeed::unwritableMediaFolderStillSeeds()
{
    // A media path below a regular file can never be created.
    QFile blocker(m_dir.filePath(u"not-a-folder"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const DemoSeed seed =
        makeDemoSeed(QString(blocker.fileName() + u"/media"_s).toStdString(), publicUrl, DemoCredentials{});

    QCOMPARE(seed.records.size(), m_seed.records.size());
    for (const auto &[endpoint, record] : seed.records) {
        // Image and PDF fields stay present but hold empty strings.
        for (const char *key : {"image", "pdf_link"})
            if (record.contains(key))
                QVERIFY2(record.at(key).get<std::string>().empty(), record.dump().c_str());
        // The recorded class falls back to a link the system can open.
        if (record.contains("video_link"))
            QVERIFY(record.at("video_link").get<std::string>().rfind("https://", 0) == 0);
    }
    QVERIFY(joinedLinesContain(seed, "could not be created"));
    QVERIFY(joinedLinesContain(seed, std::string(demo_ids::config)));
}

// A local QCoreApplication, destroyed when this function returns; the media folder must stay
// empty, and the printed lines must say media was skipped.
void TestDemoSeed::nonGraphicalApplicationStillSeeds()
{
    int argc = 1;
    char name[] = "tst";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const DemoSeed seed = makeDemoSeed(dir.path().toStdString(), publicUrl, DemoCredentials{});
    QCOMPARE(seed.records.size(), m_seed.records.size());
    QVERIFY(QDir(dir.path()).isEmpty());
    QVERIFY(joinedLinesContain(seed, "Demo media skipped"));
}

// An offscreen QGuiApplication, then a target inside a folder that is never created: the write
// must report false with an error text and leave no file behind.
void TestDemoSeed::videoThatCannotBeWrittenFailsCleanly()
{
    int argc = 3;
    char name[] = "tst", option[] = "-platform", platform[] = "offscreen";
    char *argv[] = {name, option, platform, nullptr};
    QGuiApplication app(argc, argv);
    const std::filesystem::path target = m_dir.filePath(u"missing-folder/class.webm"_s).toStdString();
    std::string error;
    QVERIFY(!writeDemoVideo(target, u"Title"_s, u"Subtitle"_s, error));
    QVERIFY(!error.empty());
    QVERIFY(!std::filesystem::exists(target));
}

// QTEST_APPLESS_MAIN creates no application object, which is the state initTestCase relies on.
QTEST_APPLESS_MAIN(TestDemoSeed)
#include "tst_demo_seed.moc"
