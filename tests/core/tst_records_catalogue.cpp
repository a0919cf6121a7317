// Catalogue and content records: decoding rules, key order of the encoding,
// joined lists, copies, equality, and the Timestamp instant.

#include "core/models/app_banner.h"
#include "core/models/chapter.h"
#include "core/models/course.h"
#include "core/models/department.h"
#include "core/models/live_class.h"
#include "core/models/local_date_time.h"
#include "core/models/note.h"
#include "core/models/semester.h"
#include "core/models/subject.h"
#include "core/models/timestamp.h"
#include "fixtures/record_round_trip.h"

#include <QTest>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

using recordtest::parse;
using recordtest::Reencode;
using recordtest::reencode;

// Tests that the catalogue records (Course, Department, Semester, Subject, Chapter, Note,
// LiveClass, AppBanner) decode JSON by their own rules, re-encode with a fixed key order, keep
// their defaults, filter and never send joined lists, copy by replacing only named members, and
// compare by id. Round-trip rows carry a kind string, the input and the expected encoding.
// decodeAndEncode passes each row, with the table returned here, to recordtest::checkRoundTrip, so
// each kind named in a row must be a key of this table. The later slots check record objects
// directly, and the last three check the Timestamp instant and its conversions.
const recordtest::Kinds &kinds()
{
    // A function-local static is built once, on the first call, and C++ makes that initialization
    // thread-safe; each later call returns the same table by reference.
    static const recordtest::Kinds table{
        {u"course"_s, reencode<Course>()},        {u"department"_s, reencode<Department>()},
        {u"semester"_s, reencode<Semester>()},    {u"subject"_s, reencode<Subject>()},
        {u"chapter"_s, reencode<Chapter>()},      {u"note"_s, reencode<Note>()},
        {u"live_class"_s, reencode<LiveClass>()}, {u"banner"_s, reencode<AppBanner>()},
    };
    return table;
}

} // namespace

// QtTest runs the private slots in declaration order, and for each slot with a _data partner it
// first runs that partner to build the rows.
class TestCatalogueRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row decodes an object and encodes the record again: the result
    // shows every member's decoding and the exact key order of the encoding.
    // An empty expectation means the decode must fail with DecodeError.
    void decodeAndEncode_data();
    void decodeAndEncode();

    // A default-constructed record carries defaults that differ from what decoding an empty object
    // yields.
    void newRecordsHaveTheirDefaults();
    // Decoding drops joined elements that have no id or an empty id, and toJson leaves the joins
    // out.
    void joinedListsDropEmptyIdsAndAreNeverSent();
    void joinedListOfWrongShapeFailsTheDecode();
    void copiesKeepMembersAndDropJoins();
    void equalityIsById();

    // Each record names a fixed endpoint string.
    void endpoints();

    // The microsecond-to-millisecond conversion rounds toward negative infinity, not toward zero.
    void timestampFromMicrosecondsRoundsDown_data();
    void timestampFromMicrosecondsRoundsDown();
    void timestampConversions();
    void isNotExpireIsStrictlyAfterNow();
};

void TestCatalogueRecords::decodeAndEncode_data()
{
    // The columns must exist before any row is added; each row streams its three values into them
    // in order: kind, input, expected.
    recordtest::addRoundTripColumns();

    // Course: every text defaults to "".
    QTest::newRow("course full") << u"course"_s
                                 << QByteArray(R"({"id":"c1","name":"N","description":"D","image":"I"})")
                                 << QByteArray(R"({"id":"c1","name":"N","image":"I","description":"D"})");
    // An empty object decodes to all-empty texts, and the encoding still writes every key.
    QTest::newRow("course empty object") << u"course"_s << QByteArray("{}")
                                         << QByteArray(R"({"id":"","name":"","image":"","description":""})");
    // An explicit null behaves like a missing member, so the output matches the empty-object row.
    QTest::newRow("course nulls") << u"course"_s << QByteArray(R"({"id":null,"name":null})")
                                  << QByteArray(R"({"id":"","name":"","image":"","description":""})");
    // Members the record does not know are skipped, even when their values are arrays.
    QTest::newRow("course unknown members ignored")
        << u"course"_s << QByteArray(R"({"id":"c1","extra":[1,2]})")
        << QByteArray(R"({"id":"c1","name":"","image":"","description":""})");
    // A wrong JSON type is rejected rather than coerced, so 5 does not become "5".
    QTest::newRow("course number name fails")
        << u"course"_s << QByteArray(R"({"id":"c1","name":5})") << QByteArray();
    QTest::newRow("course id as number fails") << u"course"_s << QByteArray(R"({"id":7})") << QByteArray();
    // Only a JSON object can be decoded at the top level.
    QTest::newRow("course list instead of object fails") << u"course"_s << QByteArray("[]") << QByteArray();
    QTest::newRow("course text instead of object fails")
        << u"course"_s << QByteArray(R"("c1")") << QByteArray();

    // The input keys are shuffled, yet the output comes out as id, name, image, course_id,
    // description, so the order belongs to the encoder.
    QTest::newRow("department full")
        << u"department"_s
        << QByteArray(R"({"description":"D","course_id":"c1","image":"I","name":"N","id":"d1"})")
        << QByteArray(R"({"id":"d1","name":"N","image":"I","course_id":"c1","description":"D"})");
    QTest::newRow("department bool course id fails")
        << u"department"_s << QByteArray(R"({"id":"d1","course_id":true})") << QByteArray();

    // Semester: integer defaults and the course_id-else-department_id rule.
    QTest::newRow("semester defaults")
        << u"semester"_s << QByteArray(R"({"id":"s1"})")
        << QByteArray(
               R"({"id":"s1","name":"","image":"","department_id":"","description":"","price":100,"subscription_month":3})");
    // Both integers given here are kept as decoded: 250 and 6.
    QTest::newRow("semester values")
        << u"semester"_s
        << QByteArray(R"({"id":"s1","name":"N","price":250,"subscription_month":6,"department_id":"d1"})")
        << QByteArray(
               R"({"id":"s1","name":"N","image":"","department_id":"d1","description":"","price":250,"subscription_month":6})");
    // A non-null course_id replaces department_id, so "crs" is what the encoding writes as
    // department_id; no course_id key is written.
    QTest::newRow("semester course_id wins over department_id")
        << u"semester"_s << QByteArray(R"({"id":"s1","department_id":"dep","course_id":"crs"})")
        << QByteArray(
               R"({"id":"s1","name":"","image":"","department_id":"crs","description":"","price":100,"subscription_month":3})");
    // A null course_id counts as absent, so department_id "dep" is used.
    QTest::newRow("semester null course_id falls back")
        << u"semester"_s << QByteArray(R"({"id":"s1","course_id":null,"department_id":"dep"})")
        << QByteArray(
               R"({"id":"s1","name":"","image":"","department_id":"dep","description":"","price":100,"subscription_month":3})");
    // Null integers fall back to the defaults: 100 and 3.
    QTest::newRow("semester null price defaults")
        << u"semester"_s << QByteArray(R"({"id":"s1","price":null,"subscription_month":null})")
        << QByteArray(
               R"({"id":"s1","name":"","image":"","department_id":"","description":"","price":100,"subscription_month":3})");
    // The integers accept only whole JSON numbers: the text "100" and the real 99.5 both fail.
    QTest::newRow("semester text price fails")
        << u"semester"_s << QByteArray(R"({"id":"s1","price":"100"})") << QByteArray();
    QTest::newRow("semester real price fails")
        << u"semester"_s << QByteArray(R"({"id":"s1","price":99.5})") << QByteArray();
    QTest::newRow("semester text months fail")
        << u"semester"_s << QByteArray(R"({"id":"s1","subscription_month":"3"})") << QByteArray();
    // course_id is type-checked even when department_id is present, so a number there fails the
    // whole decode.
    QTest::newRow("semester numeric course_id fails")
        << u"semester"_s << QByteArray(R"({"id":"s1","course_id":3,"department_id":"d"})") << QByteArray();

    // Subject: "id" is required.
    QTest::newRow("subject full")
        << u"subject"_s
        << QByteArray(R"({"semester_id":"s1","id":"sub","name":"N","image":"I","description":"D"})")
        << QByteArray(R"({"id":"sub","name":"N","image":"I","semester_id":"s1","description":"D"})");
    // For Subject the id must be present and non-null, but an empty string is accepted.
    QTest::newRow("subject without id fails")
        << u"subject"_s << QByteArray(R"({"name":"N"})") << QByteArray();
    QTest::newRow("subject null id fails") << u"subject"_s << QByteArray(R"({"id":null})") << QByteArray();
    QTest::newRow("subject empty id decodes")
        << u"subject"_s << QByteArray(R"({"id":""})")
        << QByteArray(R"({"id":"","name":"","image":"","semester_id":"","description":""})");

    // Chapter: the boolean is true only for the number 1 and encodes as JSON true/false.
    const QByteArray chapterTail = R"(,"subject_id":"su","semester_id":"se","video_link":"v"})";
    // The lambda captures chapterTail by reference and splices the raw is_free token between fixed
    // members, so only that value varies across the rows.
    const auto chapterIn = [&](const char *isFree) -> QByteArray {
        return QByteArray(R"({"id":"ch","name":"N","description":"D","image":"I","is_free":)") + isFree
            + chapterTail;
    };
    // The encoding puts is_free after video_link and before description, unlike the input order.
    const auto chapterOut = [](const char *isFree) -> QByteArray {
        return QByteArray(
                   R"({"id":"ch","name":"N","image":"I","subject_id":"su","semester_id":"se","video_link":"v","is_free":)")
            + isFree + R"(,"description":"D"})";
    };
    // Only a number equal to 1, written 1 or 1.0, gives true; JSON true, the text "1", 0, 2, null
    // and an object all give false without failing the decode.
    QTest::newRow("chapter is_free 1") << u"chapter"_s << chapterIn("1") << chapterOut("true");
    QTest::newRow("chapter is_free 1.0") << u"chapter"_s << chapterIn("1.0") << chapterOut("true");
    QTest::newRow("chapter is_free true") << u"chapter"_s << chapterIn("true") << chapterOut("false");
    QTest::newRow("chapter is_free text 1") << u"chapter"_s << chapterIn(R"("1")") << chapterOut("false");
    QTest::newRow("chapter is_free 0") << u"chapter"_s << chapterIn("0") << chapterOut("false");
    QTest::newRow("chapter is_free 2") << u"chapter"_s << chapterIn("2") << chapterOut("false");
    QTest::newRow("chapter is_free null") << u"chapter"_s << chapterIn("null") << chapterOut("false");
    QTest::newRow("chapter is_free object") << u"chapter"_s << chapterIn("{}") << chapterOut("false");
    // A missing is_free decodes as false, although a default-constructed Chapter has isFree true.
    QTest::newRow("chapter without is_free")
        << u"chapter"_s << QByteArray("{}")
        << QByteArray(
               R"({"id":"","name":"","image":"","subject_id":"","semester_id":"","video_link":"","is_free":false,"description":""})");

    // Note follows the same boolean rule: share 1 becomes true and is_mcq true becomes false. The
    // encoding also moves semester_id ahead of description.
    QTest::newRow("note booleans")
        << u"note"_s
        << QByteArray(
               R"({"id":"n","pdf_link":"p","chapter_id":"c","subject_id":"su","description":"D","semester_id":"se","share":1,"is_mcq":true})")
        << QByteArray(
               R"({"id":"n","pdf_link":"p","chapter_id":"c","subject_id":"su","semester_id":"se","description":"D","share":true,"is_mcq":false})");
    // Both booleans are written as false even when the input omits them.
    QTest::newRow("note booleans always written")
        << u"note"_s << QByteArray(R"({"id":"n"})")
        << QByteArray(
               R"({"id":"n","pdf_link":"","chapter_id":"","subject_id":"","semester_id":"","description":"","share":false,"is_mcq":false})");
    QTest::newRow("note array pdf_link fails")
        << u"note"_s << QByteArray(R"({"id":"n","pdf_link":["x"]})") << QByteArray();

    // Live class: camel-case "isFree" and an optional time in milliseconds.
    QTest::newRow("live class with time")
        << u"live_class"_s
        << QByteArray(
               R"({"id":"l","name":"N","description":"D","image":"I","link":"https://m","isFree":1,"semester_id":"s","time":1717171717171})")
        << QByteArray(
               R"({"id":"l","name":"N","image":"I","link":"https://m","time":1717171717171,"isFree":true,"semester_id":"s","description":"D"})");
    // A negative millisecond time is kept and encoded unchanged, between link and isFree.
    QTest::newRow("live class negative time")
        << u"live_class"_s << QByteArray(R"({"id":"l","time":-5})")
        << QByteArray(
               R"({"id":"l","name":"","image":"","link":"","time":-5,"isFree":false,"semester_id":"","description":""})");
    // Only the camel-case key counts, so is_free 1 here leaves isFree false. A missing time is
    // encoded as JSON null.
    QTest::newRow("live class without time")
        << u"live_class"_s << QByteArray(R"({"id":"l","is_free":1})")
        << QByteArray(
               R"({"id":"l","name":"","image":"","link":"","time":null,"isFree":false,"semester_id":"","description":""})");
    QTest::newRow("live class null time")
        << u"live_class"_s << QByteArray(R"({"id":"l","time":null})")
        << QByteArray(
               R"({"id":"l","name":"","image":"","link":"","time":null,"isFree":false,"semester_id":"","description":""})");
    // time must be an integer: text and real numbers fail.
    QTest::newRow("live class text time fails")
        << u"live_class"_s << QByteArray(R"({"id":"l","time":"1717"})") << QByteArray();
    QTest::newRow("live class real time fails")
        << u"live_class"_s << QByteArray(R"({"id":"l","time":1.5})") << QByteArray();

    QTest::newRow("banner") << u"banner"_s << QByteArray(R"({"image":"I","id":"b"})")
                            << QByteArray(R"({"id":"b","image":"I"})");
    // Banner needs both id and image, so missing either fails.
    QTest::newRow("banner without image fails") << u"banner"_s << QByteArray(R"({"id":"b"})") << QByteArray();
    QTest::newRow("banner without id fails") << u"banner"_s << QByteArray(R"({"image":"I"})") << QByteArray();
}

void TestCatalogueRecords::decodeAndEncode()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);

    // The helper gets the whole kinds table and picks the reencoder itself by kind.
    recordtest::checkRoundTrip(kinds(), kind, input, expected);
}

void TestCatalogueRecords::newRecordsHaveTheirDefaults()
{
    const Semester semester;
    QCOMPARE(semester.price(), 100);
    QCOMPARE(semester.subscriptionMonth(), 3);

    const Chapter chapter;
    // The default here is true, whereas decoding an object without is_free gives false.
    QVERIFY(chapter.isFree());
    QVERIFY(chapter.id().isEmpty() && chapter.videoLink().isEmpty());

    QVERIFY(!LiveClass().time().has_value());
    // Even an absent time is written as a "time" key, whose textual form is null.
    QCOMPARE(QByteArray::fromStdString(LiveClass().toJson()["time"].dump()), "null");
}

void TestCatalogueRecords::joinedListsDropEmptyIdsAndAreNeverSent()
{
    // Chapters "a" and "b" survive, and the one without an id and the one with an empty id are
    // dropped. Inside "b", only n1 and n2 survive, so index 1 is n2. Of the subject's own notes,
    // only n3 survives, with isMcq true from the number 1.
    const Subject subject = Subject::fromJson(parse(R"({
        "id": "sub",
        "chapters": [
            {"id": "a", "is_free": 1},
            {"name": "no id"},
            {"id": ""},
            {"id": "b", "notes": [{"id": "n1"}, {"description": "no id"}, {"id": "n2"}]}
        ],
        "notes": [{"id": "", "pdf_link": "x"}, {"id": "n3", "is_mcq": 1}]
    })"));

    QCOMPARE(subject.chapters().size(), 2);
    QCOMPARE(subject.chapters()[0].id(), u"a"_s);
    QVERIFY(subject.chapters()[0].isFree());
    QCOMPARE(subject.chapters()[1].id(), u"b"_s);
    QCOMPARE(subject.chapters()[1].notes().size(), 2);
    QCOMPARE(subject.chapters()[1].notes()[1].id(), u"n2"_s);
    QCOMPARE(subject.notes().size(), 1);
    QVERIFY(subject.notes()[0].isMcq());

    // The joins are decoded but never encoded, at the subject level or in a nested chapter.
    const Json encoded = subject.toJson();
    QVERIFY(!encoded.contains("chapters"));
    QVERIFY(!encoded.contains("notes"));
    QVERIFY(!subject.chapters()[1].toJson().contains("notes"));

    // A null join list decodes to an empty list rather than failing.
    const Subject nullJoins = Subject::fromJson(parse(R"({"id":"s","chapters":null})"));
    QVERIFY(nullJoins.chapters().isEmpty());
}

void TestCatalogueRecords::joinedListOfWrongShapeFailsTheDecode()
{
    // The last case shows that a chapter without an id is still decoded in full before being
    // dropped, so its note with a numeric id fails the whole subject.
    const QByteArray cases[] = {
        R"({"id":"s","chapters":{"id":"a"}})", // not a list
        R"({"id":"s","chapters":[5]})", // element not an object
        R"({"id":"s","chapters":[{"id":"a","name":3}]})", // element of wrong member type
        R"({"id":"s","notes":"n1,n2"})",
        R"({"id":"s","chapters":[{"name":"no id","is_free":1,"notes":[{"id":9}]}]})", // dropped element still
                                                                                      // decoded first
    };
    // The macro passes only if the call throws DecodeError, or a type derived from it.
    for (const QByteArray &input : cases)
        QVERIFY_THROWS_EXCEPTION(DecodeError, Subject::fromJson(parse(input)));
}

void TestCatalogueRecords::copiesKeepMembersAndDropJoins()
{
    const Subject subject = Subject::fromJson(parse(
        R"({"id":"sub","name":"Old","image":"I","description":"D","semester_id":"se","chapters":[{"id":"a"}],"notes":[{"id":"n"}]})"));
    // copyWith replaces only the members named in the designated initializer. The copy starts with
    // no joins, while the original keeps its own.
    const Subject renamed = subject.copyWith({.name = u"New"_s});
    QCOMPARE(renamed.name(), u"New"_s);
    QCOMPARE(renamed.id(), u"sub"_s);
    QCOMPARE(renamed.image(), u"I"_s);
    QCOMPARE(renamed.description(), u"D"_s);
    QCOMPARE(renamed.semesterId(), u"se"_s);
    QVERIFY(renamed.chapters().isEmpty());
    QVERIFY(renamed.notes().isEmpty());
    QCOMPARE(subject.chapters().size(), 1); // the original keeps its joins

    const Chapter chapter = Chapter::fromJson(
        parse(R"({"id":"c","video_link":"https://v/1.mp4","is_free":1,"notes":[{"id":"n"}]})"));
    const Chapter chapterCopy = chapter.copyWith({.name = u"Renamed"_s});
    QCOMPARE(chapterCopy.videoLink(), u"https://v/1.mp4"_s);
    QVERIFY(chapterCopy.isFree());
    QVERIFY(chapterCopy.notes().isEmpty());
    // An explicit false is applied and not read as "not given", so a chapter with isFree true can
    // be copied to false.
    QVERIFY(!chapter.copyWith({.isFree = false}).isFree());

    const Department department = Department::fromJson(parse(R"({"id":"d","course_id":"c1","name":"N"})"));
    QCOMPARE(department.copyWith({.name = u"M"_s}).courseId(), u"c1"_s);
    QCOMPARE(department.copyWith({.courseId = u"c2"_s}).courseId(), u"c2"_s);

    // Starting from a default Semester, only price changes to 450, and subscriptionMonth keeps its
    // default of 3.
    const Semester semester = Semester{}.copyWith({.id = u"s"_s, .price = 450});
    QCOMPARE(semester.price(), 450);
    QCOMPARE(semester.subscriptionMonth(), 3);

    const LiveClass live = LiveClass::fromJson(parse(R"({"id":"l","time":1000})"));
    // A time that is not named is carried over, and a named one replaces it.
    QCOMPARE(live.copyWith({.name = u"x"_s}).time(), Timestamp::fromMillisecondsSinceEpoch(1000));
    QCOMPARE(live.copyWith({.time = Timestamp::fromMillisecondsSinceEpoch(5)}).time(),
             Timestamp::fromMillisecondsSinceEpoch(5));

    const Note note = Note::fromJson(parse(R"({"id":"n","share":1,"pdf_link":"p"})"));
    const Note noteCopy = note.copyWith({.isMcq = true});
    QVERIFY(noteCopy.share() && noteCopy.isMcq());
    QCOMPARE(noteCopy.pdfLink(), u"p"_s);
}

void TestCatalogueRecords::equalityIsById()
{
    // Equality looks only at the id: differing names, prices, share flags or joins still compare
    // equal.
    QCOMPARE(Course{}.copyWith({.id = u"c"_s, .name = u"A"_s}),
             Course{}.copyWith({.id = u"c"_s, .name = u"B"_s}));
    QVERIFY(Course{}.copyWith({.id = u"c"_s}) != Course{}.copyWith({.id = u"d"_s}));
    QCOMPARE(Semester{}.copyWith({.id = u"s"_s, .price = 1}),
             Semester{}.copyWith({.id = u"s"_s, .price = 2}));
    QCOMPARE(Note{}.copyWith({.id = u"n"_s, .share = true}), Note{}.copyWith({.id = u"n"_s}));
    const Subject withJoins = Subject::fromJson(parse(R"({"id":"x","chapters":[{"id":"a"}]})"));
    QCOMPARE(withJoins, Subject::fromJson(parse(R"({"id":"x"})")));
    // The same image does not make banners with different ids equal.
    QVERIFY(AppBanner::fromJson(parse(R"({"id":"b","image":"1"})"))
            != AppBanner::fromJson(parse(R"({"id":"c","image":"1"})")));
}

void TestCatalogueRecords::endpoints()
{
    QCOMPARE(Course{}.endpoint(), u"courses"_s);
    QCOMPARE(Department{}.endpoint(), u"departments"_s);
    QCOMPARE(Semester{}.endpoint(), u"semesters"_s);
    QCOMPARE(Subject{}.endpoint(), u"subjects"_s);
    QCOMPARE(Chapter{}.endpoint(), u"chapters"_s);
    QCOMPARE(Note{}.endpoint(), u"notes"_s);
    // Unlike the other kinds, this endpoint is not a plural.
    QCOMPARE(LiveClass{}.endpoint(), u"live_class"_s);
    QCOMPARE(AppBanner{}.endpoint(), u"banners"_s);
}

void TestCatalogueRecords::timestampFromMicrosecondsRoundsDown_data()
{
    QTest::addColumn<qint64>("micros");
    QTest::addColumn<qint64>("millis");
    QTest::newRow("zero") << qint64(0) << qint64(0);
    QTest::newRow("just below one ms") << qint64(999) << qint64(0);
    QTest::newRow("one and a half ms") << qint64(1500) << qint64(1);
    QTest::newRow("minus one us") << qint64(-1) << qint64(-1);
    QTest::newRow("minus one ms exactly") << qint64(-1000) << qint64(-1);
    // Floor division: -1001 / 1000 truncates to -1, but rounding down gives -2. Likewise -1 us
    // gives -1, while -1000 is exact at -1.
    QTest::newRow("minus 1001 us") << qint64(-1001) << qint64(-2);
    QTest::newRow("minus 1999 us") << qint64(-1999) << qint64(-2);
    QTest::newRow("recent") << qint64(1717171717171999) << qint64(1717171717171);
}

void TestCatalogueRecords::timestampFromMicrosecondsRoundsDown()
{
    QFETCH(qint64, micros);
    QFETCH(qint64, millis);
    // The value passes through LocalDateTime first, so this checks the rounding of that conversion
    // path.
    const Timestamp t = Timestamp::fromDateTime(LocalDateTime::fromMicrosecondsSinceEpoch(micros));
    QCOMPARE(t.millisecondsSinceEpoch(), millis);
}

void TestCatalogueRecords::timestampConversions()
{
    // A leap day with 7 ms is chosen so that date and sub-second parts both survive the round
    // trip.
    const QDateTime moment(QDate(2024, 2, 29), QTime(23, 59, 58, 7), Qt::LocalTime);
    const Timestamp t = Timestamp::fromDateTime(moment);
    QCOMPARE(t.millisecondsSinceEpoch(), moment.toMSecsSinceEpoch());
    QCOMPARE(t.toDate(), moment);
    // toDate returns local time, not UTC, for the same instant.
    QCOMPARE(t.toDate().timeSpec(), Qt::LocalTime);
    QCOMPARE(Timestamp::fromMillisecondsSinceEpoch(-42).millisecondsSinceEpoch(), -42);

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 now = Timestamp::now().millisecondsSinceEpoch();
    // now() is checked between two clock reads taken before and after it, so the check does not
    // depend on exact timing.
    QVERIFY(now >= before && now <= QDateTime::currentMSecsSinceEpoch());

    // An absent timestamp encodes as null, and a present one as its integer milliseconds.
    QCOMPARE(Timestamp::toJson(std::nullopt).dump(), "null");
    QCOMPARE(Timestamp::toJson(Timestamp::fromMillisecondsSinceEpoch(7)).dump(), "7");
}

void TestCatalogueRecords::isNotExpireIsStrictlyAfterNow()
{
    const Timestamp reference = Timestamp::fromMillisecondsSinceEpoch(1'000'000);
    // isNotExpire(reference) holds only when the stamp is strictly later: 999999 and 1000000 give
    // false, and 1000001 gives true.
    QVERIFY(!reference.addMilliseconds(-1).isNotExpire(reference));
    QVERIFY(!reference.isNotExpire(reference));
    QVERIFY(reference.addMilliseconds(1).isNotExpire(reference));

    // Without an argument, the comparison is against the current time. A 60000 ms margin keeps the
    // future stamp ahead of the clock read made inside the call.
    QVERIFY(!Timestamp::now().addMilliseconds(-1).isNotExpire());
    QVERIFY(Timestamp::now().addMilliseconds(60'000).isNotExpire());
}

// The macro supplies main with a non-GUI application object. The moc include provides the
// meta-object code for the Q_OBJECT class defined in this .cpp.
QTEST_GUILESS_MAIN(TestCatalogueRecords)
#include "tst_records_catalogue.moc"
