// The seven record operations against replies a real service would not give:
// every outcome of the failure table, through the scripted responder, a
// closed port, a hanging peer and the real FTP media store.

#include "core/config/installation_settings.h"
#include "core/log.h"
#include "core/net/network_policy.h"
#include "core/net/transport_failure.h"
#include "core/services/api_rest_model.h"
#include "core/services/dio_service.h"
#include "fixtures/ftp_server.h"
#include "fixtures/scripted_responder.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <variant>

using namespace Qt::StringLiterals;
using Responder = ScriptedResponder;
using Reply = ScriptedResponder::Reply;

namespace {

// A record kind of this suite alone, so the client is tested apart from the
// real record kinds.
class Item : public ApiRestModel<Item>
{
public:
    // An empty record; Item{} is used for list, upload and export, which need no id.
    Item() = default;

    QString m_id;
    QString m_name;
    QString m_image;
    // Sent as pdf_link only when set. fromJson never reads it back, and delete uses it to find a
    // file to remove.
    std::optional<QString> m_pdfLink;

    // The record kind's segment in every path, as in /rest/items, /file/items and /export/items.
    QString endpoint() const { return u"items"_s; }
    // Becomes the last path segment for get, createOrUpdate and delete, escaped as getOutcomes
    // checks.
    QString id() const { return m_id; }

    // image is left out when empty and pdf_link when unset, so item("i") serializes to just {id,
    // name}, as envelopeJsonForms expects.
    Json toJson() const
    {
        Json json = Json::object();
        json["id"] = m_id.toStdString();
        json["name"] = m_name.toStdString();
        if (!m_image.isEmpty())
            json["image"] = m_image.toStdString();
        if (m_pdfLink)
            json["pdf_link"] = m_pdfLink->toStdString();
        return json;
    }

    // A missing member is accepted, since the records in these replies carry no image. A member of
    // the wrong type is not: {'name':1} gives "member 'name' is number, expected text".
    static Item fromJson(const Json &json)
    {
        Item item;
        item.m_id = jsonread::text(json, "id");
        item.m_name = jsonread::text(json, "name");
        item.m_image = jsonread::text(json, "image");
        return item;
    }
};

// Builds a record with only id and name set; the name defaults to "n".
Item item(const QString &id, const QString &name = u"n"_s)
{
    Item i;
    i.m_id = id;
    i.m_name = name;
    return i;
}

// QCoro::waitFor never returns when the task throws; this turns the error into a value.
template<typename T>
QCoro::Task<std::variant<T, QString>> captured(QCoro::Task<T> task)
{
    // RestError is caught before std::exception, so it gets its own prefix even if it derives from
    // it. Tests then tell a RestError from any other exception by the prefix.
    try {
        co_return std::variant<T, QString>(co_await std::move(task));
    } catch (const RestError &e) {
        co_return std::variant<T, QString>(u"RestError: "_s + QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        co_return std::variant<T, QString>(u"other: "_s + QString::fromUtf8(e.what()));
    }
}

// Returns the task's result. Any exception stops the whole run through qFatal, with the error in
// the message.
template<typename T>
T value(QCoro::Task<T> task)
{
    auto outcome = QCoro::waitFor(captured(std::move(task)));
    if (auto *error = std::get_if<QString>(&outcome))
        qFatal("unexpected error: %s", qPrintable(*error));
    return std::get<T>(std::move(outcome));
}

// Returns the error text, or an empty string when the task succeeded, so a startsWith("RestError:
// ") check fails if nothing was thrown.
template<typename T>
QString raised(QCoro::Task<T> task)
{
    auto outcome = QCoro::waitFor(captured(std::move(task)));
    if (auto *error = std::get_if<QString>(&outcome))
        return *error;
    return {};
}

// JSON written with single quotes, which read better in C++ sources.
QByteArray js(const char *singleQuoted)
{
    // Turns every single quote into a double quote, for example "{'a':1}" into {"a":1}, so no
    // value in these literals may contain an apostrophe.
    return QByteArray(singleQuoted).replace('\'', '"');
}

// Port 0 lets the system pick a free port. The server is closed again at once, so connecting to
// that port is refused.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

// Page 2 of four pages with two records. Its first link has a null url and prev_page_url is null,
// which checks that nulls become empty optionals. The trickle case reuses it as a valid body.
const QByteArray kPage =
    js("{'current_page':2,'data':[{'id':'a','name':'A'},{'id':'b','name':'B'}],"
       "    "
       "'first_page_url':'http://s/rest/items?page=1','from':3,'last_page':4,'last_page_url':'http://s/rest/"
       "items?page=4',"
       "    'links':[{'url':null,'label':'&laquo; "
       "Previous','active':false},{'url':'http://s/rest/items?page=2','label':'2','active':true}],"
       "    "
       "'next_page_url':'http://s/rest/items?page=3','path':'http://s/rest/"
       "items','per_page':2,'prev_page_url':null,'to':4,'total':8}");

} // namespace

class RestOperationsTest : public QObject
{
    Q_OBJECT

private:
    Responder m_responder;

    // Sets the base URL and the key together; every other setting keeps its current value.
    void pointAt(const QString &baseUrl)
    {
        InstallationSettings settings = InstallationSettings::current();
        settings.apiBaseUrl = baseUrl;
        settings.apiKey = u"key-123"_s;
        InstallationSettings::setCurrent(settings);
    }

    // Points the client at a port where nobody listens, to reach the "no response" branch of each
    // operation.
    void pointAtClosedPort() { pointAt(u"http://127.0.0.1:%1/public/api/"_s.arg(closedPort())); }

    // The reply of a data row: its status, content type and body.
    static void addReplyColumns()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
    }

    // Reads the three reply columns of the current data row, so only a data-driven test whose
    // _data function called addReplyColumns may call it.
    void respondWithRowReply()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        m_responder.respondAlways(Reply::text(status, body, contentType));
    }

    // A reply and what an operation on one record makes of it: the record's
    // name ("" when details are absent) and the message.
    static void addItemOutcomeColumns()
    {
        addReplyColumns();
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
    }

    // An empty name in the row means details must be absent. Otherwise the decoded record's name
    // must match it.
    template<typename Outcome>
    void checkItemOutcome(const Outcome &got)
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QCOMPARE(got.details.has_value(), !name.isEmpty());
        if (got.details)
            QCOMPARE(got.details->m_name, name);
        QCOMPARE(got.message, message);
        // The service answered, however oddly: no cause of a missing answer.
        QCOMPARE(got.transportFailure, std::nullopt);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_responder.start());
        // Discards every log line; this suite checks results, not log text.
        Log::setSink([](LogLevel, const QString &) {});
    }

    void init()
    {
        pointAt(m_responder.baseUrl());
        m_responder.clearRequests();
        // Resets limits that a test such as listWithoutResponseIsAnEmptyPageZero may have
        // tightened.
        NetworkPolicy::setLimits(NetworkPolicy::Limits{});
    }

    void cleanupTestCase() { NetworkPolicy::setLimits(NetworkPolicy::Limits{}); }

    // ---- JSON forms of the small types

    void envelopeJsonForms()
    {
        // A join serializes its three fields as table, from and to, and decodes back to an equal
        // value.
        const Joint joint{u"semesters"_s, u"semesters.id"_s, u"subscriptions.semester_id"_s};
        QCOMPARE(QByteArray::fromStdString(joint.toJson().dump()),
                 js("{'table':'semesters','from':'semesters.id','to':'subscriptions.semester_id'}"));
        QVERIFY(Joint::fromJson(joint.toJson()) == joint);

        // A JSON null url decodes to an empty optional, and toJson writes null back out.
        const Links links =
            Links::fromJson(Json::parse(js("{'url':null,'label':'Next','active':true}").toStdString()));
        QCOMPARE(links.url, std::nullopt);
        QCOMPARE(links.label, u"Next"_s);
        QCOMPARE(links.active, true);
        QCOMPARE(QByteArray::fromStdString(links.toJson().dump()),
                 js("{'url':null,'label':'Next','active':true}"));
        // A number for active, together with a missing label, is a DecodeError, and so is an array
        // in place of an object.
        QVERIFY_THROWS_EXCEPTION(DecodeError, Links::fromJson(Json::parse(js("{'active':1}").toStdString())));
        QVERIFY_THROWS_EXCEPTION(DecodeError, Links::fromJson(Json::array()));

        // RespModel writes details and message. An empty details becomes JSON null, and the
        // message "null" is just text.
        QCOMPARE(QByteArray::fromStdString(RespModel<bool>{true, u"Deleted"_s}.toJson().dump()),
                 js("{'details':true,'message':'Deleted'}"));
        QCOMPARE(QByteArray::fromStdString(RespModel<Item>{std::nullopt, u"null"_s}.toJson().dump()),
                 js("{'details':null,'message':'null'}"));
        QCOMPARE(QByteArray::fromStdString(RespModel<Item>{item(u"i"_s), u"ok"_s}.toJson().dump()),
                 js("{'details':{'id':'i','name':'n'},'message':'ok'}"));
    }

    // ---- list

    void listDecodesAPage()
    {
        m_responder.respondAlways(Reply::json(200, kPage));
        const auto page = value(Item{}.list());
        QCOMPARE(m_responder.requests().size(), 1);
        const auto request = m_responder.requests().first();
        QCOMPARE(request.method, "GET");
        QCOMPARE(request.path, "/public/api/rest/items");
        QCOMPARE(request.query, "per_page=20&page=1");

        // The page number comes from the reply body (2), not from the page that was requested (1).
        QCOMPARE(page.currentPage, 2);
        QCOMPARE(page.data.size(), 2);
        QCOMPARE(page.data.at(1).m_name, u"B"_s);
        QCOMPARE(page.firstPageUrl, u"http://s/rest/items?page=1"_s);
        QCOMPARE(page.from, 3);
        QCOMPARE(page.lastPage, 4);
        QCOMPARE(page.links.size(), 2);
        QCOMPARE(page.links.at(0).url, std::nullopt);
        QCOMPARE(page.links.at(0).label, u"&laquo; Previous"_s);
        QCOMPARE(page.links.at(1).active, true);
        QCOMPARE(page.nextPageUrl, u"http://s/rest/items?page=3"_s);
        QCOMPARE(page.prevPageUrl, std::nullopt);
        QCOMPARE(page.perPage, 2);
        QCOMPARE(page.to, 4);
        QCOMPARE(page.total, 8);
    }

    void listWithJoinsIsABodylessPatch()
    {
        m_responder.respondAlways(Reply::json(200, js("{'current_page':2,'data':[]}")));
        const auto page =
            value(Item{}.list(2, 20, Json{{"userId", "U"}},
                              {Joint{u"semesters"_s, u"semesters.id"_s, u"subscriptions.semester_id"_s}}));
        QCOMPARE(page.currentPage, 2);
        const auto request = m_responder.requests().first();
        QCOMPARE(request.method, "PATCH");
        QCOMPARE(request.query,
                 "userId=U&per_page=20&page=2&joins[0][table]=semesters&joins[0][from]=semesters.id"
                 "&joins[0][to]=subscriptions.semester_id");
        QCOMPARE(request.header("content-length"), "0");
        QVERIFY(request.body.isEmpty());
    }

    // A page that decodes badly on success is an empty page on page 1; one
    // that comes in a failure answer reaches the caller.
    void listOutcomes_data()
    {
        // Besides the reply, each row gives the expected page number, the number of records, and
        // whether the call throws instead of returning a page.
        addReplyColumns();
        QTest::addColumn<qint64>("currentPage");
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("raises");

        const QByteArray json = "application/json";
        const QByteArray text = "text/html";
        // A success with no body gives page 0. Malformed JSON does the same, because the client
        // treats it as an unreadable reply, not as a page.
        QTest::newRow("success without body") << 200 << json << QByteArray() << qint64(0) << 0 << false;
        // A single element that is not an object drops every record and total; the page still
        // reports page 1.
        QTest::newRow("element not an object")
            << 200 << json << QByteArray(js("{'current_page':3,'data':[{'id':'a'},7],'total':2}"))
            << qint64(1) << 0 << false;
        QTest::newRow("wrong member type")
            << 200 << json << QByteArray(js("{'current_page':'3','data':[]}")) << qint64(1) << 0 << false;
        QTest::newRow("record of the wrong shape")
            << 200 << json << QByteArray(js("{'current_page':3,'data':[{'id':5}]}")) << qint64(1) << 0
            << false;
        QTest::newRow("data not a list")
            << 200 << json << QByteArray(js("{'current_page':3,'data':{}}")) << qint64(1) << 0 << false;
        QTest::newRow("links of the wrong shape")
            << 200 << json << QByteArray(js("{'current_page':3,'links':[{'active':'yes'}]}")) << qint64(1)
            << 0 << false;
        QTest::newRow("text on success")
            << 200 << text << QByteArray("<html>ok</html>") << qint64(1) << 0 << false;
        QTest::newRow("JSON list on success") << 200 << json << QByteArray("[1]") << qint64(1) << 0 << false;
        QTest::newRow("malformed JSON on success")
            << 200 << json << QByteArray("{\"current_page\":") << qint64(0) << 0 << false;
        // A well-formed page inside a 500 answer is decoded and returned: page 5 with one record.
        QTest::newRow("page in a failure answer")
            << 500 << json << QByteArray(js("{'current_page':5,'data':[{'id':'x'}]}")) << qint64(5) << 1
            << false;
        // Failure answers that are JSON objects without page members, or that are empty, give page
        // 0 without throwing.
        QTest::newRow("object without page members on failure")
            << 404 << json << QByteArray(js("{'message':'gone'}")) << qint64(0) << 0 << false;
        QTest::newRow("empty failure answer") << 500 << text << QByteArray() << qint64(0) << 0 << false;
        // A failure answer whose body is text, a JSON string, or an object that fails to decode as
        // a page is raised to the caller as a RestError.
        QTest::newRow("text on failure")
            << 500 << text << QByteArray("Server Error") << qint64(0) << 0 << true;
        QTest::newRow("JSON text on failure")
            << 500 << json << QByteArray("\"down\"") << qint64(0) << 0 << true;
        QTest::newRow("bad page on failure")
            << 422 << json << QByteArray(js("{'data':[1]}")) << qint64(0) << 0 << true;
    }

    void listOutcomes()
    {
        QFETCH(qint64, currentPage);
        QFETCH(int, records);
        QFETCH(bool, raises);

        respondWithRowReply();
        // Throwing rows stop here. Every other row must give a page with no links and no total.
        if (raises) {
            QVERIFY(raised(Item{}.list()).startsWith(u"RestError: "_s));
            return;
        }
        const auto page = value(Item{}.list());
        QCOMPARE(page.currentPage, currentPage);
        QCOMPARE(page.data.size(), records);
        QVERIFY(page.links.isEmpty());
        QCOMPARE(page.total, std::nullopt);
    }

    void listWithoutResponseIsAnEmptyPageZero()
    {
        // With nothing listening, list still returns a page (page 0, no records) and names the
        // cause in transportFailure instead of throwing.
        pointAtClosedPort();
        const auto page = value(Item{}.list());
        QCOMPARE(page.currentPage, 0);
        QVERIFY(page.data.isEmpty());
        QCOMPARE(page.transportFailure, std::optional<QString>(TransportFailure::unreachable()));

        pointAt(m_responder.baseUrl());
        m_responder.respondAlways(Reply::hang());
        // A 300 ms time-out against a peer that never answers gives page 0 with the timed-out
        // cause.
        DioService::setTimeout(std::chrono::milliseconds(300));
        const auto timedOut = value(Item{}.list());
        QCOMPARE(timedOut.currentPage, 0);
        QCOMPARE(timedOut.transportFailure, std::optional<QString>(TransportFailure::timedOut()));

        // A byte every 100 ms never trips the read time-out; the deadline ends it.
        NetworkPolicy::Limits limits;
        // An 800 ms deadline for the whole request. The 100 leading spaces are valid JSON
        // whitespace, so only the deadline can end this reply.
        limits.restDeadline = std::chrono::milliseconds(800);
        NetworkPolicy::setLimits(limits);
        m_responder.respondAlways(
            Reply::trickle("application/json", QByteArray(kPage).prepend(QByteArray(100, ' ')), 100));
        const auto trickled = value(Item{}.list());
        QCOMPARE(trickled.currentPage, 0);
        QCOMPARE(trickled.transportFailure, std::optional<QString>(TransportFailure::timedOut()));
    }

    // ---- get

    void getOutcomes_data()
    {
        addItemOutcomeColumns();

        const QByteArray json = "application/json";
        // Each row gives the reply to a get and the expected record name and message.
        QTest::newRow("record") << 200 << json
                                << QByteArray(js("{'data':{'id':'i1','name':'One'},'message':'ok'}"))
                                << u"One"_s << u"ok"_s;
        // Without a message member, the message is the whole reply body as text.
        QTest::newRow("record without message")
            << 200 << json << QByteArray(js("{'data':{'id':'i1','name':'One'}}")) << u"One"_s
            << QString::fromUtf8(js("{'data':{'id':'i1','name':'One'}}"));
        // Decoding problems on success leave no record, and the message starts with "ApiError: "
        // and names the problem.
        QTest::newRow("no data") << 200 << json << QByteArray(js("{'message':'ok'}")) << QString()
                                 << u"ApiError: required member 'data' is missing"_s;
        QTest::newRow("data not an object") << 200 << json << QByteArray(js("{'data':[]}")) << QString()
                                            << u"ApiError: member 'data' is array, expected object"_s;
        QTest::newRow("record of the wrong shape")
            << 200 << json << QByteArray(js("{'data':{'name':1}}")) << QString()
            << u"ApiError: member 'name' is number, expected text"_s;
        QTest::newRow("text on success") << 200 << QByteArray("text/plain") << QByteArray("fine") << QString()
                                         << u"ApiError: expected a JSON object, got string"_s;
        // A failure answer's message member becomes the message.
        QTest::newRow("failure with message")
            << 404 << json << QByteArray(js("{'message':'Record not found'}")) << QString()
            << u"Record not found"_s;
        QTest::newRow("failure object without message")
            << 500 << json << QByteArray(js("{'error':'x'}")) << QString()
            << QString::fromUtf8(js("{'error':'x'}"));
        // A failure answer with a text body or no body gives the message "{}".
        QTest::newRow("failure with text")
            << 500 << QByteArray("text/html") << QByteArray("<h1>500</h1>") << QString() << u"{}"_s;
        QTest::newRow("failure without body") << 503 << json << QByteArray() << QString() << u"{}"_s;
    }

    void getOutcomes()
    {
        respondWithRowReply();
        // The id "i 1/../x" checks path escaping: the space becomes %20 and each slash becomes
        // %2F, so the id stays one path segment.
        const auto got = value(item(u"i 1/../x"_s).get());
        QCOMPARE(m_responder.requests().first().path, "/public/api/rest/items/i%201%2F..%2Fx");
        checkItemOutcome(got);
    }

    void getWithoutResponse()
    {
        pointAtClosedPort();
        const auto got = value(item(u"i1"_s).get());
        QVERIFY(!got.details);
        // With no response, get gives the message "{}" and names the cause in transportFailure.
        QCOMPARE(got.message, u"{}"_s);
        QCOMPARE(got.transportFailure, std::optional<QString>(TransportFailure::unreachable()));
    }

    // ---- create

    void createOutcomes_data()
    {
        addItemOutcomeColumns();

        const QByteArray json = "application/json";
        // The record in data is returned, even though the service's copy differs from the one
        // sent.
        QTest::newRow("record answered")
            << 201 << json << QByteArray(js("{'data':{'id':'c1','name':'Stored'},'message':'Created'}"))
            << u"Stored"_s << u"Created"_s;
        // A success without data gives back the record that was sent, whose name is "Mine".
        QTest::newRow("own record when no data")
            << 200 << json << QByteArray(js("{'message':'Created'}")) << u"Mine"_s << u"Created"_s;
        // A success with no body is a decoding error; the expected message says it got null.
        QTest::newRow("no body on success")
            << 201 << json << QByteArray() << QString() << u"ApiError: expected a JSON object, got null"_s;
        QTest::newRow("failure with message")
            << 422 << json << QByteArray(js("{'message':'name taken'}")) << QString() << u"name taken"_s;
        // Unlike get, create uses a failure text body as the message itself.
        QTest::newRow("failure with text")
            << 500 << QByteArray("text/plain") << QByteArray("Server down") << QString() << u"Server down"_s;
        // A failure with no body gives the message "null".
        QTest::newRow("failure without body") << 500 << json << QByteArray() << QString() << u"null"_s;
    }

    void createOutcomes()
    {
        respondWithRowReply();
        const auto created = value(item(u"c1"_s, u"Mine"_s).create());
        const auto request = m_responder.requests().first();
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.path, "/public/api/rest/items");
        // The POST body is exactly the record's toJson(), compared as parsed JSON so member order
        // does not matter.
        QVERIFY(Json::parse(request.body.toStdString()) == item(u"c1"_s, u"Mine"_s).toJson());
        checkItemOutcome(created);
    }

    void createWithoutResponse()
    {
        pointAtClosedPort();
        const auto created = value(item(u"c1"_s).create());
        QVERIFY(!created.details);
        QCOMPARE(created.message, u"null"_s);
        QCOMPARE(created.transportFailure, std::optional<QString>(TransportFailure::unreachable()));
    }

    // ---- createOrUpdate

    void createOrUpdateWithoutIdGoesToAFreshUuid()
    {
        m_responder.respondAlways(Reply::json(200, js("{'data':{'id':'','name':'n'}}")));
        // With an empty id, the path gets a new version-4 UUID while the body keeps id "". The
        // regex requires the version digit 4 and a variant digit of 8, 9, a or b.
        const auto saved = value(item(QString()).createOrUpdate());
        QVERIFY(saved.details);
        const auto request = m_responder.requests().first();
        QCOMPARE(request.method, "PUT");
        static const QRegularExpression uuidPath(
            u"^/public/api/rest/items/[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s);
        QVERIFY2(uuidPath.match(QString::fromLatin1(request.path)).hasMatch(), request.path.constData());
        QVERIFY(Json::parse(request.body.toStdString())["id"] == "");

        // A second save with no id goes to a different UUID, so the UUID is made fresh on each
        // call.
        value(item(QString()).createOrUpdate());
        QVERIFY(m_responder.requests().at(1).path != request.path);
    }

    void createOrUpdateOutcomes_data()
    {
        addItemOutcomeColumns();

        const QByteArray json = "application/json";
        QTest::newRow("record") << 200 << json
                                << QByteArray(js("{'data':{'id':'u1','name':'Saved'},'message':'Updated'}"))
                                << u"Saved"_s << u"Updated"_s;
        // Unlike get, a missing data member is reported without the "ApiError: " prefix.
        QTest::newRow("no data") << 200 << json << QByteArray(js("{'message':'Updated'}")) << QString()
                                 << u"required member 'data' is missing"_s;
        QTest::newRow("failure with message")
            << 422 << json << QByteArray(js("{'message':'invalid'}")) << QString() << u"invalid"_s;
        // A failure text body gives "null", not the text, which differs from create.
        QTest::newRow("failure with text")
            << 500 << QByteArray("text/plain") << QByteArray("Server down") << QString() << u"null"_s;
    }

    void createOrUpdateOutcomes()
    {
        respondWithRowReply();
        const auto saved = value(item(u"u1"_s).createOrUpdate());
        // With an id set, the PUT goes to that id and no UUID is generated.
        QCOMPARE(m_responder.requests().first().path, "/public/api/rest/items/u1");
        checkItemOutcome(saved);
    }

    void createOrUpdateWithoutResponse()
    {
        pointAtClosedPort();
        const auto saved = value(item(u"u1"_s).createOrUpdate());
        QVERIFY(!saved.details);
        QCOMPARE(saved.message, u"null"_s);
        QCOMPARE(saved.transportFailure, std::optional<QString>(TransportFailure::unreachable()));
    }

    // ---- delete, with the real FTP media store

    void deleteRemovesTheFilesThenTheRecord()
    {
        FtpServerProcess ftp;
        // Skips when the FTP server cannot be started, and shows why.
        if (!ftp.start())
            QSKIP(qPrintable(u"no FTP server: "_s + ftp.errorString()));
        // Points the media store settings at the FTP fixture. The service address is still the
        // scripted responder.
        useMediaStore(ftp);
        // Three one-byte files in the FTP root. Only the two named by the record's links should be
        // removed.
        for (const char *name : {"pic.png", "ab12.pdf", "keep.pdf"}) {
            QFile file(QDir(ftp.rootDir()).filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }

        m_responder.respondAlways(Reply::json(200, js("{'data':null,'message':'Deleted'}")));
        Item note = item(u"d1"_s);
        // Each file is found by the last segment of its link: pic.png and ab12.pdf are removed
        // from the root, and keep.pdf stays.
        note.m_image = u"http://media/public/uploads/uploads/pic.png"_s;
        note.m_pdfLink = u"http://media/files/ab12.pdf"_s;
        const auto deleted = value(note.delete_());
        QCOMPARE(deleted.details, true);
        QCOMPARE(deleted.message, u"Deleted"_s);
        QVERIFY(!QFile::exists(QDir(ftp.rootDir()).filePath(u"pic.png"_s)));
        QVERIFY(!QFile::exists(QDir(ftp.rootDir()).filePath(u"ab12.pdf"_s)));
        QVERIFY(QFile::exists(QDir(ftp.rootDir()).filePath(u"keep.pdf"_s)));
        // The DELETE for the record is sent as well; the last case below shows that it is sent
        // only after every file was removed.
        QCOMPARE(m_responder.requests().first().method, "DELETE");
        QCOMPARE(m_responder.requests().first().path, "/public/api/rest/items/d1");

        // Nothing to remove: the record goes all the same.
        m_responder.clearRequests();
        // A record with no links skips the store and sends just the one DELETE.
        QCOMPARE(value(item(u"d2"_s).delete_()).details, true);
        QCOMPARE(m_responder.requests().size(), 1);

        // A file the store cannot remove keeps the record.
        m_responder.clearRequests();
        Item missing = item(u"d3"_s);
        missing.m_pdfLink = u"http://media/files/nowhere.pdf"_s;
        // Removing a missing file fails the whole delete: details is false, the message names the
        // file, and no request reaches the service.
        const auto refused = value(missing.delete_());
        QCOMPARE(refused.details, false);
        QVERIFY2(refused.message.contains(u"nowhere.pdf"_s), qPrintable(refused.message));
        QVERIFY(m_responder.requests().isEmpty());
    }

    void deleteOutcomes()
    {
        QTemporaryDir store;
        // A local directory stands in as the store; these records have no links, so it is never
        // touched.
        useLocalStore(store.path());

        // A failure answer's message becomes the message, and details is false.
        m_responder.respondAlways(Reply::json(404, js("{'message':'No such record'}")));
        auto deleted = value(item(u"d1"_s).delete_());
        QCOMPARE(deleted.details, false);
        QCOMPARE(deleted.message, u"No such record"_s);

        // A plain-text failure body becomes the message itself.
        m_responder.respondAlways(Reply::text(500, "Server down"));
        deleted = value(item(u"d1"_s).delete_());
        QCOMPARE(deleted.details, false);
        QCOMPARE(deleted.message, u"Server down"_s);

        pointAtClosedPort();
        // With no response, delete gives false and the message "null".
        deleted = value(item(u"d1"_s).delete_());
        QCOMPARE(deleted.details, false);
        QCOMPARE(deleted.message, u"null"_s);
    }

    // ---- upload

    void uploadReturnsEarlyWithoutARequest()
    {
        // No path, an empty path, or a path that is already an https URL each return at once
        // without a request. The URL case hands the address back as details.
        auto up = value(Item{}.upload(std::nullopt, u"f1"_s));
        QCOMPARE(up.details, std::nullopt);
        QCOMPARE(up.message, u"File Path is null !"_s);
        up = value(Item{}.upload(QString(), u"f1"_s));
        QCOMPARE(up.details, std::nullopt);
        QCOMPARE(up.message, u"File Path is empty !"_s);
        up = value(Item{}.upload(u"https://media/x.pdf"_s, u"f1"_s));
        QCOMPARE(up.details, u"https://media/x.pdf"_s);
        QCOMPARE(up.message, u"File is already uploaded !"_s);
        QVERIFY(m_responder.requests().isEmpty());
    }

    void uploadSendsAMultipartForm_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("contentType");
        // The part's content type follows the file extension, regardless of case (PNG). An unknown
        // extension gives application/octet-stream.
        QTest::newRow("pdf") << u"notes one.pdf"_s << QByteArray("application/pdf");
        QTest::newRow("picture") << u"pic.PNG"_s << QByteArray("image/png");
        QTest::newRow("unknown extension") << u"data.qqzz"_s << QByteArray("application/octet-stream");
        // A double quote in the file name is sent as %22 inside the filename parameter.
        QTest::newRow("quote in the name") << u"a\"b.txt"_s << QByteArray("text/plain");
    }

    void uploadSendsAMultipartForm()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, contentType);

        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 payload");
        file.close();

        // A success answer whose url member becomes details.
        m_responder.respondAlways(Reply::json(200, js("{'url':'http://s/public/uploads/uploads/f1.pdf'}")));
        const auto up = value(Item{}.upload(path, u"f1"_s));
        QCOMPARE(up.details, u"http://s/public/uploads/uploads/f1.pdf"_s);

        const auto request = m_responder.requests().first();
        QCOMPARE(request.method, "POST");
        // Uploads go to the file/ prefix instead of rest/, with the multipart boundary in the
        // content type and the same API key.
        QCOMPARE(request.path, "/public/api/file/items");
        QVERIFY(request.header("content-type").startsWith("multipart/form-data; boundary="));
        QCOMPARE(request.header("x-api-key"), "key-123");
        const QByteArray disposition = "Content-Disposition: form-data; name=\"file\"; filename=\""
            + fileName.toUtf8().replace('"', "%22") + '"';
        QVERIFY(request.body.contains(disposition));
        // The file part carries its content type, a blank line, the raw file bytes and a closing
        // CRLF.
        const QByteArray filePart = "Content-Type: " + contentType + "\r\n\r\n%PDF-1.4 payload\r\n";
        QVERIFY(request.body.contains(filePart));
        // A separate uuid field carries the second argument of upload.
        QVERIFY(request.body.contains("Content-Disposition: form-data; name=\"uuid\"\r\n\r\nf1\r\n"));
    }

    void uploadOutcomes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"x.pdf"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
        file.close();

        // A JSON failure with a message returns normally, with no details.
        m_responder.respondAlways(Reply::json(422, js("{'url':null,'message':'Too large'}")));
        auto up = value(Item{}.upload(path, u"f1"_s));
        QCOMPARE(up.details, std::nullopt);
        QCOMPARE(up.message, u"Too large"_s);

        // A text failure, a text success, a url of the wrong type and a local file that does not
        // exist each throw a RestError instead of returning.
        m_responder.respondAlways(Reply::text(500, "Server down"));
        QVERIFY(raised(Item{}.upload(path, u"f1"_s)).startsWith(u"RestError: "_s));
        m_responder.respondAlways(Reply::text(200, "stored"));
        QVERIFY(raised(Item{}.upload(path, u"f1"_s)).startsWith(u"RestError: "_s));
        m_responder.respondAlways(Reply::json(200, js("{'url':7}")));
        QVERIFY(raised(Item{}.upload(path, u"f1"_s)).startsWith(u"RestError: "_s));
        QVERIFY(raised(Item{}.upload(dir.filePath(u"missing.pdf"_s), u"f1"_s)).startsWith(u"RestError: "_s));

        pointAtClosedPort();
        // Unlike the other operations, upload reports a missing response by throwing, not through
        // transportFailure.
        QVERIFY(raised(Item{}.upload(path, u"f1"_s)).startsWith(u"RestError: "_s));
    }

    // ---- export

    void exportOutcomes_data()
    {
        addReplyColumns();
        QTest::addColumn<std::optional<QString>>("details");
        QTest::addColumn<QString>("message");

        // A text document comes back verbatim as details, with the message "Success".
        QTest::newRow("document") << 200 << QByteArray("text/csv") << QByteArray("id,name\n1,A\n")
                                  << std::optional<QString>(u"id,name\n1,A\n"_s) << u"Success"_s;
        // A JSON string is unwrapped, so the body "\"a,b\"" gives a,b.
        QTest::newRow("JSON text") << 200 << QByteArray("application/json") << QByteArray("\"a,b\"")
                                   << std::optional<QString>(u"a,b"_s) << u"Success"_s;
        // A JSON object on success is not a document: details is empty and the message names the
        // object type.
        QTest::newRow("object on success")
            << 200 << QByteArray("application/json") << QByteArray(js("{'rows':[]}"))
            << std::optional<QString>() << u"the exported document is object, not text"_s;
        QTest::newRow("failure with message")
            << 403 << QByteArray("application/json") << QByteArray(js("{'message':'Forbidden'}"))
            << std::optional<QString>() << u"Forbidden"_s;
    }

    void exportOutcomes()
    {
        QFETCH(std::optional<QString>, details);
        QFETCH(QString, message);

        respondWithRowReply();
        const auto exported = value(Item{}.export_());
        // Export goes to the export/ prefix for the record kind.
        QCOMPARE(m_responder.requests().first().path, "/public/api/export/items");
        QCOMPARE(exported.details, details);
        QCOMPARE(exported.message, message);
    }

    void exportWithoutResponse()
    {
        pointAtClosedPort();
        const auto exported = value(Item{}.export_());
        QCOMPARE(exported.details, std::nullopt);
        // With no response, export gives the message "null" and names the cause in
        // transportFailure.
        QCOMPARE(exported.message, u"null"_s);
        QCOMPARE(exported.transportFailure, std::optional<QString>(TransportFailure::unreachable()));
    }

private:
    // Copies the FTP fixture's host, user and password into the settings so deletes remove files
    // from its root.
    void useMediaStore(const FtpServerProcess &ftp)
    {
        InstallationSettings settings = InstallationSettings::current();
        settings.ftpHost = ftp.hostSetting();
        settings.ftpUser = ftp.user();
        settings.ftpPassword = ftp.password();
        InstallationSettings::setCurrent(settings);
    }

    // Sets only the store host, as a file URL of the given directory; user and password keep their
    // current values.
    void useLocalStore(const QString &dir)
    {
        InstallationSettings settings = InstallationSettings::current();
        settings.ftpHost = QUrl::fromLocalFile(dir).toString();
        InstallationSettings::setCurrent(settings);
    }
};

// Generates main() with a non-GUI application object.
QTEST_GUILESS_MAIN(RestOperationsTest)
#include "tst_rest_operations.moc"
