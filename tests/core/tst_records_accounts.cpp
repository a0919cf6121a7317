// Test, attempt, subscription, transaction, user, configuration and
// notification records, and the value types they carry (local date-time
// texts, numbers that keep their kind, stored answers).

#include "core/models/app_banner.h"
#include "core/models/chapter.h"
#include "core/models/config_model.h"
#include "core/models/course.h"
#include "core/models/department.h"
#include "core/models/live_class.h"
#include "core/models/local_date_time.h"
#include "core/models/mock_test.h"
#include "core/models/my_mock_test.h"
#include "core/models/notification_model.h"
#include "core/models/number.h"
#include "core/models/q_transaction.h"
#include "core/models/quiz_question.h"
#include "core/models/semester.h"
#include "core/models/subject.h"
#include "core/models/subscription.h"
#include "core/models/user_model.h"
#include "fixtures/record_round_trip.h"

#include <QRegularExpression>
#include <QTest>

#include <concepts>
#include <functional>
#include <limits>
#include <map>

using namespace Qt::StringLiterals;

namespace {

using recordtest::parse;
using recordtest::Reencode;
using recordtest::reencode;

// Maps the kind names used in the first column of decodeAndEncode rows to a function that decodes
// the JSON as that record type and encodes it again. Being a function-local static, the table is
// built once on first use. hostileMembersOnlyEverFailTheDecode copies it and adds further kinds.
const recordtest::Kinds &kinds()
{
    static const recordtest::Kinds table{
        {u"mock_test"_s, reencode<MockTest>()},       {u"question"_s, reencode<QuizQuestion>()},
        {u"attempt"_s, reencode<MyMockTest>()},       {u"subscription"_s, reencode<Subscription>()},
        {u"transaction"_s, reencode<QTransaction>()}, {u"user"_s, reencode<UserModel>()},
        {u"config"_s, reencode<ConfigModel>()},       {u"notification"_s, reencode<NotificationModel>()},
    };
    return table;
}

// Formats a local wall-clock moment with millisecond precision, the same shape
// LocalDateTime::toText gives for whole milliseconds. The "one day" duration row uses it so that
// both texts and the expected seconds follow the test machine's time zone, including any shift
// inside that day.
QString localText(int y, int mo, int d, int h, int mi, int s, int ms)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime)
        .toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
}

} // namespace

class TestAccountRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row decodes an object and encodes the record again; an empty
    // expectation means the decode must fail with DecodeError.
    void decodeAndEncode_data();
    void decodeAndEncode();

    void newRecordsHaveTheirDefaults();
    void hostileMembersOnlyEverFailTheDecode();
    void questionListsDecodeToValues();
    void answersDecodeLeniently_data();
    void answersDecodeLeniently();
    void answersRoundTrip();
    void attemptWithoutTimesReadsNow();
    void subscriptionJoinsAndExpiry();
    void userIdentityAndCopy();
    void configListsAndFlags();
    void notificationTypeDataAndCopy();
    void copiesOfTheOtherKinds();
    void identifiedRecordsAreEqualByIdAlone();
    void endpoints();

    void localDateTimeText();
    void localDateTimeParsing_data();
    void localDateTimeParsing();
    void totalDurationSeconds_data();
    void totalDurationSeconds();
    void numbersKeepTheirKind();
};

// Columns come from recordtest::addRoundTripColumns and are read back in decodeAndEncode as kind,
// input and expected. Inputs often list keys in reverse. The expected text still follows one fixed
// key order per kind, so the encoder's order does not depend on the input's order.
void TestAccountRecords::decodeAndEncode_data()
{
    recordtest::addRoundTripColumns();

    // Mock test: required times, numbers that stay integer or real.
    QTest::newRow("mock test integers")
        << u"mock_test"_s
        << QByteArray(
               R"({"negative_marks":1,"price":250,"is_free":1,"end_time":"2024-01-01T11:00:00.000","start_time":"2024-01-01T10:00:00.000","description":"D","name":"N","id":"t"})")
        << QByteArray(
               R"({"id":"t","name":"N","description":"D","start_time":"2024-01-01T10:00:00.000","end_time":"2024-01-01T11:00:00.000","is_free":true,"price":250,"negative_marks":1})");
    // Absent name and description become empty texts, and an absent price becomes the integer 100.
    // The real negative mark 0.25 stays real instead of being rounded.
    QTest::newRow("mock test reals and defaults")
        << u"mock_test"_s
        << QByteArray(R"({"id":"t","start_time":"a","end_time":"b","negative_marks":0.25,"is_free":true})")
        << QByteArray(
               R"({"id":"t","name":"","description":"","start_time":"a","end_time":"b","is_free":false,"price":100,"negative_marks":0.25})");
    // A real price stays real (99.5), while the absent negative mark defaults to the integer 0,
    // written without a fraction.
    QTest::newRow("mock test real price")
        << u"mock_test"_s << QByteArray(R"({"id":"t","start_time":"a","end_time":"b","price":99.5})")
        << QByteArray(
               R"({"id":"t","name":"","description":"","start_time":"a","end_time":"b","is_free":false,"price":99.5,"negative_marks":0})");
    // id, start_time and end_time are required. This row and the next two show that a missing id,
    // a missing start, or an end that is present but null all fail the decode.
    QTest::newRow("mock test without id fails")
        << u"mock_test"_s << QByteArray(R"({"start_time":"a","end_time":"b"})") << QByteArray();
    QTest::newRow("mock test without start fails")
        << u"mock_test"_s << QByteArray(R"({"id":"t","end_time":"b"})") << QByteArray();
    QTest::newRow("mock test null end fails")
        << u"mock_test"_s << QByteArray(R"({"id":"t","start_time":"a","end_time":null})") << QByteArray();
    // The price must be a JSON number. The text "100" is refused rather than converted, even
    // though it reads as a number.
    QTest::newRow("mock test text price fails")
        << u"mock_test"_s << QByteArray(R"({"id":"t","start_time":"a","end_time":"b","price":"100"})")
        << QByteArray();

    // Question: comma-separated texts.
    QTest::newRow("question")
        << u"question"_s
        << QByteArray(
               R"({"image_url":"https://i","correct_index":"0,2","options":"a,b,c","question":"Q","test_id":"t","id":"q"})")
        << QByteArray(
               R"({"id":"q","test_id":"t","question":"Q","options":"a,b,c","correct_index":"0,2","image_url":"https://i"})");
    // Positions in correct_index are trimmed around each comma and written back without blanks ("
    // 1 , 0" becomes "1,0"). The options text is written back exactly as given, blank included. An
    // absent image_url is written as null, while absent texts become empty.
    QTest::newRow("question blanks around positions")
        << u"question"_s << QByteArray(R"({"id":"q","options":"a, b","correct_index":" 1 , 0"})")
        << QByteArray(
               R"({"id":"q","test_id":"","question":"","options":"a, b","correct_index":"1,0","image_url":null})");
    // An empty object still decodes: for this kind no member is required, and every text falls
    // back to empty.
    QTest::newRow("question empty")
        << u"question"_s << QByteArray(R"({})")
        << QByteArray(
               R"({"id":"","test_id":"","question":"","options":"","correct_index":"","image_url":null})");
    // Each position must be a whole number written as text. A non-numeric piece, an empty piece
    // between two commas, a real, a JSON list in place of the options text and a bare number all
    // fail. An empty option piece, by contrast, is accepted by questionListsDecodeToValues.
    QTest::newRow("question bad position fails")
        << u"question"_s << QByteArray(R"({"id":"q","correct_index":"1,x"})") << QByteArray();
    QTest::newRow("question empty piece fails")
        << u"question"_s << QByteArray(R"({"id":"q","correct_index":"1,,2"})") << QByteArray();
    QTest::newRow("question real position fails")
        << u"question"_s << QByteArray(R"({"id":"q","correct_index":"1.5"})") << QByteArray();
    QTest::newRow("question list of options fails")
        << u"question"_s << QByteArray(R"({"id":"q","options":["a","b"]})") << QByteArray();
    QTest::newRow("question numeric position fails")
        << u"question"_s << QByteArray(R"({"id":"q","correct_index":2})") << QByteArray();

    // Attempt: nine keys, answers as JSON text.
    QTest::newRow("attempt")
        << u"attempt"_s
        << QByteArray(
               R"({"answers":"{\"3\":[0,1],\"0\":[2]}","result":"2.5","tr_id":"order","end_time":"2024-01-01T10:30:00.000","start_time":"2024-01-01T10:00:00.000","status":"submitted","user_id":"u","test_id":"t","id":"a"})")
        << QByteArray(
               R"({"id":"a","test_id":"t","user_id":"u","status":"submitted","start_time":"2024-01-01T10:00:00.000","end_time":"2024-01-01T10:30:00.000","tr_id":"order","result":"2.5","answers":"{\"0\":[2],\"3\":[0,1]}"})");
    // The result must be text. A numeric 2 fails, even though the full row above carries "2.5" as
    // text.
    QTest::newRow("attempt numeric result fails")
        << u"attempt"_s << QByteArray(R"({"id":"a","start_time":"s","end_time":"e","result":2})")
        << QByteArray();

    // Subscription: camel-case keys beside snake case, times in milliseconds.
    QTest::newRow("subscription")
        << u"subscription"_s
        << QByteArray(R"({"semester_id":"s","expiryTime":2000,"time":1000,"userId":"u","id":"p"})")
        << QByteArray(R"({"id":"p","userId":"u","time":1000,"semester_id":"s","expiryTime":2000})");
    // Without an expiry, it is derived from time plus 7776000000 ms, which is 90 days of 86400000
    // ms. From time 0 that gives exactly 7776000000. The absent userId and semester_id are written
    // as empty texts.
    QTest::newRow("subscription without expiry")
        << u"subscription"_s << QByteArray(R"({"id":"p","time":0})")
        << QByteArray(R"({"id":"p","userId":"","time":0,"semester_id":"","expiryTime":7776000000})");
    // Null times behave like absent ones: time reads as 0 and the expiry is again 90 days later.
    QTest::newRow("subscription without times")
        << u"subscription"_s << QByteArray(R"({"id":"p","time":null,"expiryTime":null})")
        << QByteArray(R"({"id":"p","userId":"","time":0,"semester_id":"","expiryTime":7776000000})");
    // Worked example: 1717171717171 + 7776000000 = 1724947717171.
    QTest::newRow("subscription expiry from start")
        << u"subscription"_s << QByteArray(R"({"id":"p","time":1717171717171})")
        << QByteArray(
               R"({"id":"p","userId":"","time":1717171717171,"semester_id":"","expiryTime":1724947717171})");
    // 9223372036854775000 + 7776000000 would pass the largest qint64. The expiry therefore stops
    // at 9223372036854775807 instead of wrapping to a negative time.
    QTest::newRow("subscription expiry saturates at the last instant")
        << u"subscription"_s << QByteArray(R"({"id":"p","time":9223372036854775000})")
        << QByteArray(
               R"({"id":"p","userId":"","time":9223372036854775000,"semester_id":"","expiryTime":9223372036854775807})");
    // Both times must be JSON numbers. Text forms fail here and in the next row.
    QTest::newRow("subscription text time fails")
        << u"subscription"_s << QByteArray(R"({"id":"p","time":"1000"})") << QByteArray();
    QTest::newRow("subscription text expiry fails")
        << u"subscription"_s << QByteArray(R"({"id":"p","expiryTime":"soon"})") << QByteArray();

    // Transaction: the amount is read from its text form and written as a real.
    const auto transaction = [](const char *amount) -> QByteArray {
        // Splices the amount in as raw JSON, unquoted. Callers pass the quotes themselves when the
        // amount should be a JSON text.
        return QByteArray(R"({"id":"o","amount":)") + amount + "}";
    };
    // The expected encoding in which only the amount varies. The other members take the values a
    // decode of a bare id produces: empty texts and time 0.
    const auto transactionOut = [](const char *amount) -> QByteArray {
        return QByteArray(R"({"id":"o","amount":)") + amount
            + R"(,"student_id":"","studentName":"","studentPhone":"","semester_id":"","ref":"","meta_data":"","status":"","description":"","time":0})";
    };
    // An integer amount is written back as a real, 100.0, so the encoded amount always has the
    // real kind.
    QTest::newRow("transaction integer amount")
        << u"transaction"_s << transaction("100") << transactionOut("100.0");
    QTest::newRow("transaction text amount")
        << u"transaction"_s << transaction(R"("99.5")") << transactionOut("99.5");
    // Blanks around a numeric text are ignored, and " 12 " reads as 12.0.
    QTest::newRow("transaction padded text amount")
        << u"transaction"_s << transaction(R"(" 12 ")") << transactionOut("12.0");
    // An amount that cannot be read as a finite number becomes 0.0 instead of failing. This holds
    // for non-numeric text, infinity, a boolean and null alike.
    QTest::newRow("transaction non-numeric amount")
        << u"transaction"_s << transaction(R"("abc")") << transactionOut("0.0");
    QTest::newRow("transaction infinite amount")
        << u"transaction"_s << transaction(R"("inf")") << transactionOut("0.0");
    QTest::newRow("transaction boolean amount")
        << u"transaction"_s << transaction("true") << transactionOut("0.0");
    QTest::newRow("transaction null amount")
        << u"transaction"_s << transaction("null") << transactionOut("0.0");
    QTest::newRow("transaction full")
        << u"transaction"_s
        << QByteArray(
               R"({"time":5,"status":"SUCCESS","description":"Subscription","meta_data":"{\"k\":1}","ref":"pay","semester_id":"s","studentPhone":"+91","studentName":"A","student_id":"u","amount":1.5,"id":"o"})")
        << QByteArray(
               R"({"id":"o","amount":1.5,"student_id":"u","studentName":"A","studentPhone":"+91","semester_id":"s","ref":"pay","meta_data":"{\"k\":1}","status":"SUCCESS","description":"Subscription","time":5})");
    // meta_data must be JSON text. An object value fails, even though the full row stores an
    // object serialized as text.
    QTest::newRow("transaction object meta data fails")
        << u"transaction"_s << QByteArray(R"({"id":"o","meta_data":{"k":1}})") << QByteArray();

    // User: absent members written as null, booleans always decoded.
    QTest::newRow("user full")
        << u"user"_s
        << QByteArray(
               R"({"device_id":"dev","updated_at":"u","created_at":"c","is_deleted":0,"is_admin":1,"token":"tok","password":"pw","email":"e","city":"ci","collage":"co","university":"un","class":"cl","type":"student","phone":"+1","name":"N","id":"u1"})")
        << QByteArray(
               R"({"id":"u1","name":"N","phone":"+1","type":"student","class":"cl","university":"un","collage":"co","city":"ci","email":"e","password":"pw","is_admin":true,"token":"tok","is_deleted":false,"created_at":"c","updated_at":"u","device_id":"dev"})");
    // When id is absent, uid provides it. Absent optional members are written as null, except
    // token, which is written as an empty text.
    QTest::newRow("user minimal")
        << u"user"_s << QByteArray(R"({"uid":"u2","is_admin":true})")
        << QByteArray(
               R"({"id":"u2","name":null,"phone":null,"type":null,"class":null,"university":null,"collage":null,"city":null,"email":null,"password":null,"is_admin":false,"token":"","is_deleted":false,"created_at":null,"updated_at":null,"device_id":null})");
    // When both are present, id takes precedence over uid.
    QTest::newRow("user id wins over uid")
        << u"user"_s << QByteArray(R"({"uid":"old","id":"new"})")
        << QByteArray(
               R"({"id":"new","name":null,"phone":null,"type":null,"class":null,"university":null,"collage":null,"city":null,"email":null,"password":null,"is_admin":false,"token":"","is_deleted":false,"created_at":null,"updated_at":null,"device_id":null})");
    // The phone must be text. A JSON number fails.
    QTest::newRow("user numeric phone fails")
        << u"user"_s << QByteArray(R"({"id":"u","phone":919999})") << QByteArray();

    // Configuration: lists travel as JSON texts and are required.
    QTest::newRow("config")
        << u"config"_s
        << QByteArray(
               R"({"departments":"[\"CSE\"]","categories":"[\"B.Tech\",\"Diploma\"]","mentananceMessage":"M","isMentanance":1,"isForceUpdate":true,"forceMessage":"F","iosVersion":"9","androidVersion":"34","upiName":"n","upi":"x@y","id":"cfg"})")
        << QByteArray(
               R"({"id":"cfg","upi":"x@y","upiName":"n","androidVersion":"34","iosVersion":"9","forceMessage":"F","isForceUpdate":false,"isMentanance":true,"mentananceMessage":"M","categories":"[\"B.Tech\",\"Diploma\"]","departments":"[\"CSE\"]"})");
    // The list text "null" decodes like an empty list and is written back as "[]". Absent optional
    // texts are written as null and absent flags as false.
    QTest::newRow("config null lists")
        << u"config"_s << QByteArray(R"({"id":"cfg","categories":"null","departments":"[]"})")
        << QByteArray(
               R"({"id":"cfg","upi":null,"upiName":null,"androidVersion":null,"iosVersion":null,"forceMessage":null,"isForceUpdate":false,"isMentanance":false,"mentananceMessage":null,"categories":"[]","departments":"[]"})");
    // categories and departments are both required, each as text holding a JSON list. A missing
    // member, a null member, a real JSON list, text holding an object, unparsable text, empty text
    // and a missing id each fail the decode.
    QTest::newRow("config without categories fails")
        << u"config"_s << QByteArray(R"({"id":"cfg","departments":"[]"})") << QByteArray();
    QTest::newRow("config without departments fails")
        << u"config"_s << QByteArray(R"({"id":"cfg","categories":"[]"})") << QByteArray();
    QTest::newRow("config null categories fails")
        << u"config"_s << QByteArray(R"({"id":"cfg","categories":null,"departments":"[]"})") << QByteArray();
    QTest::newRow("config list value fails")
        << u"config"_s << QByteArray(R"({"id":"cfg","categories":["a"],"departments":"[]"})") << QByteArray();
    QTest::newRow("config object text fails")
        << u"config"_s << QByteArray(R"({"id":"cfg","categories":"{}","departments":"[]"})") << QByteArray();
    QTest::newRow("config invalid text fails")
        << u"config"_s << QByteArray(R"({"id":"cfg","categories":"[\"a\"","departments":"[]"})")
        << QByteArray();
    QTest::newRow("config blank text fails")
        << u"config"_s << QByteArray(R"({"id":"cfg","categories":"","departments":"[]"})") << QByteArray();
    QTest::newRow("config without id fails")
        << u"config"_s << QByteArray(R"({"categories":"[]","departments":"[]"})") << QByteArray();

    // Notification: the type must be a known name, data the JSON text of an object.
    QTest::newRow("notification")
        << u"notification"_s
        << QByteArray(
               R"({"created_at":"2024-09-05T10:00:00Z","data":"{\"b\":1,\"a\":[2]}","type":"payment","receiver":"r","image":"i","body":"B","title":"T","id":"n"})")
        << QByteArray(
               R"({"id":"n","title":"T","body":"B","image":"i","receiver":"r","type":"payment","data":"{\"b\":1,\"a\":[2]}"})");
    // An absent data member is written as "{}", and absent texts as empty ones. created_at from
    // the full row never appears in the output.
    QTest::newRow("notification without data")
        << u"notification"_s << QByteArray(R"({"id":"n","type":"other"})")
        << QByteArray(
               R"({"id":"n","title":"","body":"","image":"","receiver":"","type":"other","data":"{}"})");
    // The type must exactly match a known name: an unknown name, a different letter case, a
    // missing type and a number all fail.
    QTest::newRow("notification unknown type fails")
        << u"notification"_s << QByteArray(R"({"id":"n","type":"promo"})") << QByteArray();
    QTest::newRow("notification type case matters")
        << u"notification"_s << QByteArray(R"({"id":"n","type":"Payment"})") << QByteArray();
    QTest::newRow("notification without type fails")
        << u"notification"_s << QByteArray(R"({"id":"n"})") << QByteArray();
    QTest::newRow("notification numeric type fails")
        << u"notification"_s << QByteArray(R"({"id":"n","type":1})") << QByteArray();
    // data must be text that parses to a JSON object. Text holding a list, a bare object and
    // unparsable text are refused. Titles must be text as well.
    QTest::newRow("notification list data fails")
        << u"notification"_s << QByteArray(R"({"id":"n","type":"chat","data":"[1]"})") << QByteArray();
    QTest::newRow("notification object data fails")
        << u"notification"_s << QByteArray(R"({"id":"n","type":"chat","data":{}})") << QByteArray();
    QTest::newRow("notification invalid data fails")
        << u"notification"_s << QByteArray(R"({"id":"n","type":"chat","data":"{x"})") << QByteArray();
    QTest::newRow("notification numeric title fails")
        << u"notification"_s << QByteArray(R"({"id":"n","type":"chat","title":5})") << QByteArray();
}

// checkRoundTrip runs the decoder for the row's kind and compares its encoding with expected. Per
// the comment on the declaration, an empty expectation means the decode must throw DecodeError.
void TestAccountRecords::decodeAndEncode()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);

    recordtest::checkRoundTrip(kinds(), kind, input, expected);
}

// A default-constructed record need not match one decoded from almost nothing. A new QTransaction
// writes meta_data "{}" and time null, while decoding a bare id writes meta_data "" and time 0.
void TestAccountRecords::newRecordsHaveTheirDefaults()
{
    QCOMPARE(
        QByteArray::fromStdString(QTransaction().toJson().dump()),
        QByteArray(
            R"({"id":"","amount":0.0,"student_id":"","studentName":"","studentPhone":"","semester_id":"","ref":"","meta_data":"{}","status":"","description":"","time":null})"));
    QCOMPARE(
        QByteArray::fromStdString(MyMockTest().toJson().dump()),
        QByteArray(
            R"({"id":"","test_id":"","user_id":"","status":"","start_time":"","end_time":"","tr_id":"","result":"","answers":"{}"})"));
    QCOMPARE(QByteArray::fromStdString(Subscription().toJson().dump()),
             QByteArray(R"({"id":"","userId":"","time":null,"semester_id":"","expiryTime":null})"));
    // A fresh UserModel leaves both flags and the token null, whereas decoding always fills them
    // with false, false and "".
    const Json user = UserModel().toJson();
    QVERIFY(user["is_admin"].is_null() && user["is_deleted"].is_null() && user["token"].is_null());
    // create() fills the id, title, body and image. The receiver stays empty and the type is
    // "other".
    QCOMPARE(
        QByteArray::fromStdString(NotificationModel::create(u"n"_s, u"T"_s, u"B"_s, u"I"_s).toJson().dump()),
        QByteArray(
            R"({"id":"n","title":"T","body":"B","image":"I","receiver":"","type":"other","data":"{}"})"));
    // The default price is the integer 100, not the real 100.0, so it still prints without a
    // fraction.
    QVERIFY(MockTest().price().isInteger());
    QCOMPARE(MockTest().price(), Number(100));
    QCOMPARE(MockTest().negativeMarks(), Number(0));
}

// The loops cover every kind, every key and every shape: 31 keys times 19 shapes, for each kind in
// the table.
void TestAccountRecords::hostileMembersOnlyEverFailTheDecode()
{
    // Every kind, every member (joined lists and JSON texts included), every
    // JSON shape: a decode either succeeds or throws DecodeError, never
    // anything else.
    const std::map<QString, Reencode> all = [] {
        // A copy of kinds(), so the shared static table keeps only the eight kinds that
        // decodeAndEncode rows name.
        std::map<QString, Reencode> table = kinds();
        table.emplace(u"course"_s, reencode<Course>());
        table.emplace(u"department"_s, reencode<Department>());
        table.emplace(u"semester"_s, reencode<Semester>());
        table.emplace(u"subject"_s, reencode<Subject>());
        table.emplace(u"chapter"_s, reencode<Chapter>());
        table.emplace(u"live_class"_s, reencode<LiveClass>());
        table.emplace(u"banner"_s, reencode<AppBanner>());
        return table;
    }();
    // The base object carries the members that the failing rows above show as required, such as
    // id, both times, a known type and both list texts. Any refusal then comes from the one
    // replaced key rather than from something missing.
    const Json valid =
        parse(R"({"id":"x","uid":"x","image":"i","type":"other","start_time":"2024-01-01T00:00:00",
        "end_time":"2024-01-01T01:00:00","categories":"[]","departments":"[]"})");
    const std::vector<std::string> keys{"id",
                                        "uid",
                                        "name",
                                        "image",
                                        "price",
                                        "subscription_month",
                                        "course_id",
                                        "department_id",
                                        "is_free",
                                        "isFree",
                                        "time",
                                        "expiryTime",
                                        "amount",
                                        "options",
                                        "correct_index",
                                        "answers",
                                        "start_time",
                                        "end_time",
                                        "negative_marks",
                                        "type",
                                        "data",
                                        "categories",
                                        "departments",
                                        "chapters",
                                        "notes",
                                        "users",
                                        "semesters",
                                        "subscriptions",
                                        "is_admin",
                                        "image_url",
                                        "isMentanance"};
    // The shapes range over null, booleans, signed and unsigned integer extremes, a huge real,
    // texts that are blank, comma lists, JSON "null" or JSON containers, empty and mixed lists,
    // and an empty object. The answers-style text holds 1e400, which is beyond the range of a
    // double.
    const std::vector<Json> shapes{nullptr,
                                   true,
                                   0,
                                   1,
                                   -1,
                                   1.5,
                                   1e300,
                                   18446744073709551615ULL,
                                   -9223372036854775807LL - 1,
                                   "",
                                   " ",
                                   "1,x",
                                   "null",
                                   "[1,{}]",
                                   "{\"0\":[1e400]}",
                                   Json::array(),
                                   Json::array({nullptr, 1, "a", Json::array()}),
                                   Json::object(),
                                   Json::array({Json::object({{"id", 1}})})};
    int decoded = 0;
    int refused = 0;
    for (const auto &[kind, decode] : all) {
        for (const std::string &key : keys) {
            for (const Json &shape : shapes) {
                // A fresh copy on each pass, so exactly one key differs from the base object.
                Json input = valid;
                input[key] = shape;
                try {
                    decode(input);
                    ++decoded;
                } catch (const DecodeError &) {
                    ++refused;
                } catch (const std::exception &error) {
                    QFAIL(qPrintable(kind + u" with "_s + QString::fromStdString(key) + u" = "_s
                                     + QString::fromStdString(shape.dump()) + u": "_s
                                     + QString::fromUtf8(error.what())));
                }
            }
        }
    }
    // Both outcomes must occur at least once. A decoder that refused everything, or one that
    // accepted everything, would fail here.
    QVERIFY(decoded > 0 && refused > 0);
}

// The comma texts decode into real lists: options as strings and correct_index as ints. An absent
// image_url gives an empty optional rather than an empty string.
void TestAccountRecords::questionListsDecodeToValues()
{
    const QuizQuestion q =
        QuizQuestion::fromJson(parse(R"({"id":"q","options":"a,b,c","correct_index":"0,2"})"));
    QCOMPARE(q.options(), QStringList({u"a"_s, u"b"_s, u"c"_s}));
    QCOMPARE(q.correctIndex(), QList<int>({0, 2}));
    QVERIFY(!q.imageUrl().has_value());

    // Empty texts decode to empty lists rather than to a single empty element.
    const QuizQuestion empty = QuizQuestion::fromJson(parse(R"({"id":"q","options":"","correct_index":""})"));
    QVERIFY(empty.options().isEmpty());
    QVERIFY(empty.correctIndex().isEmpty());

    // An empty option between commas is an option all the same.
    QCOMPARE(QuizQuestion::fromJson(parse(R"({"options":"a,,b"})")).options().size(), 3);
}

void TestAccountRecords::answersDecodeLeniently_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected"); // the answers text written back; empty: decode fails

    // Answer keys that are not integers are dropped without failing the decode. Only "0" survives
    // here.
    QTest::newRow("object with a bad key")
        << QByteArray(R"({"answers":"{\"0\":[1,2],\"x\":[3]}"})") << QByteArray(R"({"0":[1,2]})");
    // A missing answers member, a null, empty or blank text, or text holding a list or null all
    // decode to no answers, written back as "{}".
    QTest::newRow("missing") << QByteArray(R"({})") << QByteArray("{}");
    QTest::newRow("null") << QByteArray(R"({"answers":null})") << QByteArray("{}");
    QTest::newRow("empty text") << QByteArray(R"({"answers":""})") << QByteArray("{}");
    QTest::newRow("blank text") << QByteArray(R"({"answers":"  \n"})") << QByteArray("{}");
    QTest::newRow("list text") << QByteArray(R"({"answers":"[1,2]"})") << QByteArray("{}");
    QTest::newRow("null text") << QByteArray(R"({"answers":"null"})") << QByteArray("{}");
    // Only list values are kept, and inside them only integer elements. "1" holds text and "4"
    // holds an object, so both go. In "2", the text, the real and the null are dropped, leaving
    // [1,3].
    QTest::newRow("non-list values and elements dropped")
        << QByteArray(R"({"answers":"{\"1\":\"a\",\"2\":[1,\"b\",2.5,null,3],\"4\":{}}"})")
        << QByteArray(R"({"2":[1,3]})");
    QTest::newRow("empty list kept") << QByteArray(R"({"answers":"{\"1\":[]}"})")
                                     << QByteArray(R"({"1":[]})");
    // Keys are ordered by numeric value, not as text: 2 comes before 10.
    QTest::newRow("keys in numeric order")
        << QByteArray(R"({"answers":"{\"10\":[1],\"2\":[0]}"})") << QByteArray(R"({"2":[0],"10":[1]})");
    QTest::newRow("real key skipped")
        << QByteArray(R"({"answers":"{\"1.5\":[1],\"2\":[0]}"})") << QByteArray(R"({"2":[0]})");
    // 99999999999 does not fit an int, so it is dropped while the 1 beside it stays.
    QTest::newRow("out-of-range element dropped")
        << QByteArray(R"({"answers":"{\"0\":[99999999999,1]}"})") << QByteArray(R"({"0":[1]})");
    // Only answers text that is not valid JSON, or an answers value that is neither text nor null,
    // makes the decode fail.
    QTest::newRow("invalid JSON fails") << QByteArray(R"({"answers":"{\"0\":[1"})") << QByteArray();
    QTest::newRow("object value fails") << QByteArray(R"({"answers":{"0":[1]}})") << QByteArray();
    QTest::newRow("number fails") << QByteArray(R"({"answers":3})") << QByteArray();
}

// On success, both the static answersToText and the encoded "answers" member must equal the
// expected text. If the decode succeeds where failure was expected, the first QVERIFY fails.
void TestAccountRecords::answersDecodeLeniently()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    try {
        const MyMockTest attempt = MyMockTest::fromJson(parse(input));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(MyMockTest::answersToText(attempt.answers()), QString::fromUtf8(expected));
        QCOMPARE(QString::fromStdString(attempt.toJson()["answers"].get<std::string>()),
                 QString::fromUtf8(expected));
    } catch (const DecodeError &error) {
        QVERIFY2(expected.isEmpty(), error.what());
    }
}

// answersToText writes keys in ascending order, and an empty list stays as []. A record built with
// copyWith survives toJson and fromJson with the same answers and id.
void TestAccountRecords::answersRoundTrip()
{
    const MyMockTest::Answers answers{{0, {2}}, {3, {0, 1}}, {7, {}}};
    const QString text = MyMockTest::answersToText(answers);
    QCOMPARE(text, uR"({"0":[2],"3":[0,1],"7":[]})"_s);

    const MyMockTest saved = MyMockTest{}.copyWith({.id = u"a"_s, .answers = answers});
    const MyMockTest back = MyMockTest::fromJson(saved.toJson());
    QCOMPARE(back.answers(), answers);
    QCOMPARE(back.id(), u"a"_s);

    // The bad key "x" is dropped while key 0 keeps both of its elements.
    const MyMockTest decoded = MyMockTest::fromJson(parse(R"({"answers":"{\"0\":[1,2],\"x\":[3]}"})"));
    QCOMPARE(decoded.answers().size(), 1);
    QCOMPARE(decoded.answers().value(0), QList<int>({1, 2}));
}

// A missing start_time is filled with the current local time. The instant must lie between the
// readings taken before and after the decode, and the text carries no 'Z' suffix.
void TestAccountRecords::attemptWithoutTimesReadsNow()
{
    const qint64 before = LocalDateTime::now().microsecondsSinceEpoch();
    const MyMockTest attempt =
        MyMockTest::fromJson(parse(R"({"id":"a","end_time":"2024-01-01T10:30:00.000"})"));
    const qint64 after = LocalDateTime::now().microsecondsSinceEpoch();

    QCOMPARE(attempt.endTime(), u"2024-01-01T10:30:00.000"_s);
    const std::optional<LocalDateTime> start = LocalDateTime::parse(attempt.startTime());
    QVERIFY2(start.has_value(), qPrintable(attempt.startTime()));
    QVERIFY(start->microsecondsSinceEpoch() >= before && start->microsecondsSinceEpoch() <= after);
    QVERIFY(!attempt.startTime().endsWith(u'Z'));

    // When both times are missing, start and end end up as the same text, both readable as a
    // date-time.
    const MyMockTest neither = MyMockTest::fromJson(parse(R"({"start_time":null})"));
    QVERIFY(LocalDateTime::parse(neither.startTime()).has_value());
    QCOMPARE(neither.startTime(), neither.endTime());
}

// Joined entries are kept only when they carry a non-empty id or uid. Of the four users, two
// remain: u1, and u2 found through uid. One semester and one department remain. The semester's
// course_id is read as departmentId.
void TestAccountRecords::subscriptionJoinsAndExpiry()
{
    const Subscription s = Subscription::fromJson(parse(R"({
        "id": "p", "userId": "u1", "semester_id": "s1", "time": 0,
        "users": [{"id": "u1", "name": "A"}, {"name": "no id"}, {"uid": "u2"}, {"id": ""}],
        "semesters": [{"id": "s1", "name": "Sem", "course_id": "d1"}, {"name": "x"}],
        "departments": [{"id": "d1"}, {"id": ""}]
    })"));
    QCOMPARE(s.users().size(), 2);
    QCOMPARE(s.users()[0].uid(), u"u1"_s);
    QCOMPARE(s.users()[1].uid(), u"u2"_s);
    QCOMPARE(s.semesters().size(), 1);
    QCOMPARE(s.semesters()[0].departmentId(), u"d1"_s);
    QCOMPARE(s.departments().size(), 1);
    // With time 0 and no expiryTime, the expiry lies 90 days after the epoch.
    QCOMPARE(s.expiryTime()->toDate(), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC).addDays(90));

    // The joined lists are read but never written back.
    const Json encoded = s.toJson();
    QVERIFY(!encoded.contains("users") && !encoded.contains("semesters") && !encoded.contains("departments"));

    // copyWith changes the named member and keeps the plain ones, but drops every joined list.
    const Subscription copy = s.copyWith({.semesterId = u"s2"_s});
    QVERIFY(copy.users().isEmpty() && copy.semesters().isEmpty() && copy.departments().isEmpty());
    QCOMPARE(copy.userId(), u"u1"_s);
    QCOMPARE(copy.time(), s.time());
    QCOMPARE(copy.expiryTime(), s.expiryTime());
    QCOMPARE(copy.semesterId(), u"s2"_s);

    // A user's joined subscriptions carry their own joins.
    const UserModel user = UserModel::fromJson(
        parse(R"({"id":"u","subscriptions":[{"id":"p","users":[{"id":"u"}]},{"userId":"u"}]})"));
    // The second subscription has no id and is dropped. The first one keeps its own joined user.
    QCOMPARE(user.subscriptions().size(), 1);
    QCOMPARE(user.subscriptions()[0].users().size(), 1);
    // Malformed joined entries are not dropped. The user's numeric name makes the whole
    // subscription decode fail.
    QVERIFY_THROWS_EXCEPTION(
        DecodeError,
        Subscription::fromJson(parse(R"({"id":"p","users":[{"id":"u","is_admin":1,"name":3}]})")));
}

// With neither id nor uid present, both accessors return an empty string rather than failing.
void TestAccountRecords::userIdentityAndCopy()
{
    const UserModel none = UserModel::fromJson(parse(R"({"name":"N"})"));
    QCOMPARE(none.uid(), QString());
    QCOMPARE(none.id(), QString());
    QCOMPARE(UserModel::fromJson(parse(R"({"uid":"u9"})")).id(), u"u9"_s);

    const UserModel user = UserModel::fromJson(parse(
        R"({"id":"u","name":"Old","created_at":"2024-01-01","device_id":"d0","is_admin":1,"token":"t","subscriptions":[{"id":"p"}],"semesters":[{"id":"s"}],"departments":[{"id":"d"}]})"));
    QCOMPARE(user.isAdmin(), std::optional<bool>(true));
    QCOMPARE(user.isDeleted(), std::optional<bool>(false));
    QCOMPARE(user.subscriptions().size(), 1);

    // The device id is passed first, apart from the other changes. Setting token to an empty
    // QString gives a present but empty token, not a missing one. Untouched members such as
    // createdAt and isAdmin are kept, and the joined lists are emptied.
    const UserModel copy = user.copyWith(u"device-2"_s, {.name = u"New"_s, .token = QString()});
    QCOMPARE(copy.deviceId(), std::optional<QString>(u"device-2"_s));
    QCOMPARE(copy.name(), std::optional<QString>(u"New"_s));
    QCOMPARE(copy.createdAt(), std::optional<QString>(u"2024-01-01"_s));
    QCOMPARE(copy.token(), std::optional<QString>(QString()));
    QCOMPARE(copy.isAdmin(), std::optional<bool>(true));
    QCOMPARE(copy.uid(), u"u"_s);
    QVERIFY(copy.subscriptions().isEmpty() && copy.semesters().isEmpty() && copy.departments().isEmpty());

    // Resetting the binding keeps an empty, present device id.
    QCOMPARE(user.copyWith(QString()).toJson()["device_id"].get<std::string>(), "");
}

// Category elements that are not strings are turned into their JSON text: 1, true, null and the
// object {"a":1} each become one string. departments "null" gives an empty list, and absent
// optional texts stay empty optionals.
void TestAccountRecords::configListsAndFlags()
{
    const ConfigModel config = ConfigModel::fromJson(parse(
        R"({"id":"cfg","isMentanance":true,"isForceUpdate":1,"categories":"[\"B.Tech\",1,true,null,{\"a\":1}]","departments":"null"})"));
    QCOMPARE(config.categories(), QStringList({u"B.Tech"_s, u"1"_s, u"true"_s, u"null"_s, uR"({"a":1})"_s}));
    QVERIFY(config.departments().isEmpty());
    QVERIFY(!config.isMaintenance());
    QVERIFY(config.isForceUpdate());
    QVERIFY(!config.androidVersion().has_value());
    QVERIFY(!config.maintenanceMessage().has_value());

    const ConfigModel withVersion = ConfigModel::fromJson(
        parse(R"({"id":"c","androidVersion":"12 ","categories":"[]","departments":"[]"})"));
    // The version text is kept as given, trailing blank included.
    QCOMPARE(withVersion.androidVersion(), std::optional<QString>(u"12 "_s));
    // copyWith keeps the unchanged androidVersion and applies the new maintenance flag.
    QVERIFY(!withVersion.copyWith({.isMaintenance = true}).androidVersion().value().isEmpty());
    QVERIFY(withVersion.copyWith({.isMaintenance = true}).isMaintenance());
}

// The type name maps to its enum value, and the data text is parsed into a JSON object. created_at
// can be read but is never encoded.
void TestAccountRecords::notificationTypeDataAndCopy()
{
    const NotificationModel n = NotificationModel::fromJson(parse(
        R"({"id":"n","title":"T","body":"B","image":"I","receiver":"r","type":"campaign","data":"{\"k\":\"v\"}","created_at":"2024-09-05T10:00:00"})"));
    QCOMPARE(n.type(), NotificationType::campaign);
    QCOMPARE(QByteArray::fromStdString(n.data().dump()), QByteArray(R"({"k":"v"})"));
    QCOMPARE(n.createdAt(), u"2024-09-05T10:00:00"_s);
    QVERIFY(!n.toJson().contains("created_at"));

    // A copy keeps every untouched member except createdAt, which comes back empty.
    const NotificationModel copy = n.copyWith({.title = u"T2"_s, .body = u"B2"_s});
    QCOMPARE(copy.title(), u"T2"_s);
    QCOMPARE(copy.body(), u"B2"_s);
    QCOMPARE(copy.image(), u"I"_s);
    QCOMPARE(copy.id(), u"n"_s);
    QCOMPARE(copy.receiver(), u"r"_s);
    QCOMPARE(copy.type(), NotificationType::campaign);
    QVERIFY(copy.data() == n.data());
    QCOMPARE(copy.createdAt(), QString());

    // Every enum value's name decodes back to that value.
    for (const NotificationType type : allNotificationTypeValues()) {
        const Json json{{"id", "x"}, {"type", nameOf(type).toStdString()}};
        QCOMPARE(NotificationModel::fromJson(json).type(), type);
    }
}

// Copies of the other kinds keep their unchanged members. The real price 99.5 stays real in the
// copy.
void TestAccountRecords::copiesOfTheOtherKinds()
{
    const MockTest test = MockTest::fromJson(
        parse(R"({"id":"t","start_time":"a","end_time":"b","price":99.5,"negative_marks":1})"));
    const MockTest renamed = test.copyWith({.name = u"N"_s});
    QCOMPARE(renamed.price(), Number(99.5));
    QVERIFY(!renamed.price().isInteger());
    QCOMPARE(renamed.startTime(), u"a"_s);

    const QuizQuestion question =
        QuizQuestion::fromJson(parse(R"({"id":"q","options":"a,b","correct_index":"1","image_url":"i"})"));
    const QuizQuestion edited = question.copyWith({.question = u"Q?"_s});
    QCOMPARE(edited.options(), question.options());
    QCOMPARE(edited.correctIndex(), question.correctIndex());
    QCOMPARE(edited.imageUrl(), std::optional<QString>(u"i"_s));

    const MyMockTest attempt = MyMockTest::fromJson(
        parse(R"({"id":"a","status":"ongoing","start_time":"s","end_time":"e","answers":"{\"0\":[1]}"})"));
    const MyMockTest started = attempt.copyWith({.status = u"started"_s});
    QCOMPARE(started.status(), u"started"_s);
    QCOMPARE(started.startTime(), u"s"_s);
    QCOMPARE(started.answers(), attempt.answers());

    // A transaction built from defaults keeps the default meta data "{}". Later copies carry over
    // the time and the amount.
    const QTransaction tx = QTransaction{}.copyWith(
        {.id = u"o"_s, .amount = 10.0, .time = Timestamp::fromMillisecondsSinceEpoch(3)});
    QCOMPARE(tx.metaData(), u"{}"_s);
    QCOMPARE(tx.copyWith({.status = u"SUCCESS"_s}).time(), Timestamp::fromMillisecondsSinceEpoch(3));
    QCOMPARE(tx.copyWith({.status = u"SUCCESS"_s}).amount(), 10.0);
}

// Equality compares only the id: records with the same id are equal however their other members
// differ, and different ids are unequal.
void TestAccountRecords::identifiedRecordsAreEqualByIdAlone()
{
    QCOMPARE(MockTest{}.copyWith({.id = u"t"_s, .name = u"A"_s}),
             MockTest{}.copyWith({.id = u"t"_s, .name = u"B"_s}));
    QCOMPARE(QuizQuestion{}.copyWith({.id = u"q"_s, .question = u"A"_s}),
             QuizQuestion{}.copyWith({.id = u"q"_s}));
    QCOMPARE(Subscription{}.copyWith({.id = u"p"_s, .userId = u"a"_s}),
             Subscription{}.copyWith({.id = u"p"_s, .userId = u"b"_s}));
    QVERIFY(QTransaction{}.copyWith({.id = u"o"_s}) != QTransaction{}.copyWith({.id = u"o2"_s}));
    QCOMPARE(NotificationModel::create(u"n"_s, u"A"_s, {}, {}),
             NotificationModel::create(u"n"_s, u"B"_s, {}, {}));
    // UserModel, MyMockTest and ConfigModel deliberately have no operator==.
    static_assert(!std::equality_comparable<UserModel>);
    static_assert(!std::equality_comparable<MyMockTest>);
    static_assert(!std::equality_comparable<ConfigModel>);
}

// Each kind reports its REST collection name.
void TestAccountRecords::endpoints()
{
    QCOMPARE(MockTest{}.endpoint(), u"mock_tests"_s);
    QCOMPARE(QuizQuestion{}.endpoint(), u"quiz_questions"_s);
    QCOMPARE(MyMockTest{}.endpoint(), u"my_mock_tests"_s);
    QCOMPARE(Subscription{}.endpoint(), u"subscriptions"_s);
    QCOMPARE(QTransaction{}.endpoint(), u"transactions"_s);
    QCOMPARE(UserModel{}.endpoint(), u"users"_s);
    QCOMPARE(ConfigModel{}.endpoint(), u"config"_s);
    QCOMPARE(NotificationModel{}.endpoint(), u"notifications"_s);
}

// Whole milliseconds print with three fraction digits. Sub-millisecond parts extend this to six
// digits, zero-padded: +5 µs gives .120005. The date-time converts back to the same local
// QDateTime.
void TestAccountRecords::localDateTimeText()
{
    const QDateTime moment(QDate(2024, 3, 5), QTime(7, 8, 9, 120), Qt::LocalTime);
    const LocalDateTime base = LocalDateTime::fromDateTime(moment);
    QCOMPARE(base.toText(), u"2024-03-05T07:08:09.120"_s);
    QCOMPARE(LocalDateTime::fromMicrosecondsSinceEpoch(base.microsecondsSinceEpoch() + 456).toText(),
             u"2024-03-05T07:08:09.120456"_s);
    QCOMPARE(LocalDateTime::fromMicrosecondsSinceEpoch(base.microsecondsSinceEpoch() + 5).toText(),
             u"2024-03-05T07:08:09.120005"_s);
    QCOMPARE(base.toDateTime(), moment);

    // Before the epoch the microseconds still count forward from the millisecond below.
    const QString justBefore =
        QDateTime::fromMSecsSinceEpoch(-1, Qt::LocalTime).toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
    // Worked example: -1 µs lies in the millisecond that starts at -1 ms, 999 µs after it, so that
    // millisecond's text gains "999".
    QCOMPARE(LocalDateTime::fromMicrosecondsSinceEpoch(-1).toText(), justBefore + u"999"_s);

    const QString now = LocalDateTime::nowText();
    // nowText has either three or six fraction digits.
    QVERIFY2(QRegularExpression(uR"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(\d{3})?$)"_s)
                 .match(now)
                 .hasMatch(),
             qPrintable(now));
}

void TestAccountRecords::localDateTimeParsing_data()
{
    QTest::addColumn<QString>("text");
    // Both helpers return microseconds since the epoch: milliseconds times 1000.
    QTest::addColumn<qint64>("micros"); // expected; -1 when the text cannot be read
    const auto local = [](int h, int mi, int s, int ms) {
        return QDateTime(QDate(2024, 3, 5), QTime(h, mi, s, ms), Qt::LocalTime).toMSecsSinceEpoch() * 1000;
    };
    const qint64 utc = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::UTC).toMSecsSinceEpoch() * 1000;

    QTest::newRow("local with millis") << u"2024-03-05T07:08:09.120"_s << local(7, 8, 9, 120);
    QTest::newRow("local with micros") << u"2024-03-05T07:08:09.120456"_s << local(7, 8, 9, 120) + 456;
    // Digits past the sixth are cut, not rounded: .123456789 gives 123 ms plus 456 µs.
    QTest::newRow("nanos cut to micros") << u"2024-03-05T07:08:09.123456789"_s << local(7, 8, 9, 123) + 456;
    // A single fraction digit means tenths, so .5 is 500 ms.
    QTest::newRow("one digit fraction") << u"2024-03-05T07:08:09.5"_s << local(7, 8, 9, 500);
    QTest::newRow("space separator") << u"2024-03-05 07:08:09"_s << local(7, 8, 9, 0);
    QTest::newRow("no seconds") << u"2024-03-05T07:08"_s << local(7, 8, 0, 0);
    QTest::newRow("date only") << u"2024-03-05"_s << local(0, 0, 0, 0);
    QTest::newRow("utc") << u"2024-03-05T07:08:09Z"_s << utc;
    // All three zone-qualified texts name the same instant: 12:38:09+05:30 and 02:08:09-0500 both
    // equal 07:08:09Z.
    QTest::newRow("offset") << u"2024-03-05T12:38:09+05:30"_s << utc;
    QTest::newRow("compact offset") << u"2024-03-05T02:08:09-0500"_s << utc;
    QTest::newRow("garbage") << u"soon"_s << qint64(-1);
    QTest::newRow("empty") << QString() << qint64(-1);
    QTest::newRow("month 13") << u"2024-13-05T07:08:09"_s << qint64(-1);
    QTest::newRow("hour 25") << u"2024-03-05T25:08:09"_s << qint64(-1);
    // A year whose microsecond count would not fit a qint64 is refused rather than wrapped.
    QTest::newRow("year beyond microsecond range") << u"+999999-01-01T00:00:00Z"_s << qint64(-1);
    QTest::newRow("trailing text") << u"2024-03-05T07:08:09 tomorrow"_s << qint64(-1);
}

void TestAccountRecords::localDateTimeParsing()
{
    QFETCH(QString, text);
    QFETCH(qint64, micros);
    const std::optional<LocalDateTime> parsed = LocalDateTime::parse(text);
    // -1 marks rows whose text must not parse.
    if (micros == -1) {
        QVERIFY(!parsed.has_value());
        return;
    }
    QVERIFY(parsed.has_value());
    QCOMPARE(parsed->microsecondsSinceEpoch(), micros);
}

// Durations are whole seconds, truncated toward zero. -0.5 s gives 0 and -1.5 s gives -1. A span
// too large to represent and an unreadable time both give 0.
void TestAccountRecords::totalDurationSeconds_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<qint64>("seconds");
    QTest::newRow("ninety seconds") << u"2024-01-01T10:00:00.000"_s << u"2024-01-01T10:01:30.000"_s
                                    << qint64(90);
    QTest::newRow("fraction dropped")
        << u"2024-01-01T10:00:00.000"_s << u"2024-01-01T10:01:30.999"_s << qint64(90);
    QTest::newRow("half second backwards is zero")
        << u"2024-01-01T10:00:00.000"_s << u"2024-01-01T09:59:59.500"_s << qint64(0);
    QTest::newRow("backwards truncates toward zero")
        << u"2024-01-01T10:00:00.000"_s << u"2024-01-01T09:59:58.500"_s << qint64(-1);
    // 12:00+01:00 is 11:00Z, one hour after 10:00Z, so the duration is 3600.
    QTest::newRow("zones") << u"2024-01-01T10:00:00Z"_s << u"2024-01-01T12:00:00+01:00"_s << qint64(3600);
    QTest::newRow("one day") << localText(2024, 1, 1, 0, 0, 0, 0) << localText(2024, 1, 2, 0, 0, 0, 0)
                             << QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::LocalTime)
                                    .secsTo(QDateTime(QDate(2024, 1, 2), QTime(0, 0), Qt::LocalTime));
    QTest::newRow("span beyond range")
        << u"-200000-01-01T00:00:00Z"_s << u"+200000-01-01T00:00:00Z"_s << qint64(0);
    QTest::newRow("unreadable start") << u"tomorrow"_s << u"2024-01-01T10:00:00"_s << qint64(0);
}

void TestAccountRecords::totalDurationSeconds()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(qint64, seconds);
    // Only the two times are set, on a default record, and totalDurationSeconds reads them from
    // their texts.
    QCOMPARE(MockTest{}.copyWith({.startTime = start, .endTime = end}).totalDurationSeconds(), seconds);
}

void TestAccountRecords::numbersKeepTheirKind()
{
    // Integers print with no fraction, while reals always show one, even 2.0. Reals print in the
    // shortest form that reads back the same, so 0.1 + 0.2 shows its full 17 significant digits.
    QCOMPARE(Number(3).toText(), u"3"_s);
    QCOMPARE(Number(2.5).toText(), u"2.5"_s);
    QCOMPARE(Number(-0.5).toText(), u"-0.5"_s);
    QCOMPARE(Number(2.0).toText(), u"2.0"_s);
    QCOMPARE(Number(0.1 + 0.2).toText(), u"0.30000000000000004"_s);

    // A score: integers stay integer until a real negative mark enters.
    Number score = 0;
    score += 1;
    score += 1;
    QVERIFY(score.isInteger());
    QCOMPARE(score.toText(), u"2"_s);
    // Worked example: the integer 2 minus the real 1.5 gives the real 0.5, and the score loses its
    // integer kind.
    score -= Number(1.5);
    QVERIFY(!score.isInteger());
    QCOMPARE(score.toText(), u"0.5"_s);
    // 1 - (-1.0) is whole in value but real in kind, so it prints 2.0. Equality compares values
    // across kinds, so Number(2) equals Number(2.0).
    Number whole = Number(1) - Number(-1.0);
    QCOMPARE(whole.toText(), u"2.0"_s);
    QCOMPARE(Number(2), Number(2.0));

    // Overflowing integers continue as reals instead of wrapping.
    const Number big = Number(std::numeric_limits<qint64>::max()) + Number(1);
    // The largest qint64 plus 1 would wrap as an integer. The sum instead becomes a real above
    // 9.2e18.
    QVERIFY(!big.isInteger());
    QVERIFY(big.toDouble() > 9.2e18);

    // JSON output follows the kind: 100 for an integer, 100.0 for a real.
    QCOMPARE(QByteArray::fromStdString(Number(100).toJson().dump()), "100");
    QCOMPARE(QByteArray::fromStdString(Number(100.0).toJson().dump()), "100.0");
}

QTEST_GUILESS_MAIN(TestAccountRecords)
#include "tst_records_accounts.moc"
