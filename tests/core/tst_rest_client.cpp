// The configured HTTP client: what every request carries, what it logs, and
// how it survives replies no honest service gives.

#include "core/config/installation_settings.h"
#include "core/log.h"
#include "core/net/network_policy.h"
#include "core/net/transport_failure.h"
#include "core/services/dio_service.h"
#include "fixtures/await_result.h"
#include "fixtures/scripted_responder.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
using Reply = ScriptedResponder::Reply;
// Registers Reply with the meta-type system so that QTest::addColumn<Reply> and QFETCH(Reply, …)
// in the broken-reply data table can carry whole scripted replies as row values.
Q_DECLARE_METATYPE(ScriptedResponder::Reply)

namespace {

// Asks DioService for a client on every call instead of keeping one, so a request always follows
// whatever settings the test has just written. It blocks on the coroutine through
// fixtures::awaitResult, which keeps each test body sequential.
RestReply send(const QByteArray &method, const QString &path, const QString &query = {},
               std::optional<Json> body = std::nullopt)
{
    // A new client per call; eachClientHasItsOwnConnections checks that two calls give two
    // distinct objects.
    const auto client = DioService::client();
    return fixtures::awaitResult(client->send(method, path, query, std::move(body)));
}

// The service answered with a success status.
bool succeeded(const RestReply &reply)
{
    // The reply is tested before value() is read, because a transport failure holds only an error.
    // An answered 4xx or 5xx also counts as false here, since ok() is false for 422 and 500 in
    // failureBodiesAreDecodedToo.
    return reply && reply.value().ok();
}

} // namespace

class RestClientTest : public QObject
{
    Q_OBJECT

private:
    // One local HTTP server shared by every test. Each test sets its own script with respondAlways
    // or setHandler, and init clears the requests it recorded.
    ScriptedResponder m_responder;
    // Every logged line with its level, collected by the sink installed in initTestCase. Clearing
    // it in init lets tests read it by index from 0.
    QList<QPair<LogLevel, QString>> m_log;

private Q_SLOTS:
    void initTestCase()
    {
        // The server must be listening before init reads its baseUrl for the settings.
        QVERIFY(m_responder.start());
        // The sink captures this, so it has to be removed again before the test object is
        // destroyed.
        Log::setSink([this](LogLevel level, const QString &line) { m_log.append({level, line}); });
    }

    void cleanupTestCase()
    {
        // An empty sink replaces the lambda that captures this.
        Log::setSink({});
        // Restores the default limits, because brokenRepliesAreTransportFailures tightens them.
        NetworkPolicy::setLimits(NetworkPolicy::Limits{});
    }

    void init()
    {
        // Reads the current settings, changes two fields and writes them back, so every other
        // setting keeps its value.
        InstallationSettings settings = InstallationSettings::current();
        settings.apiBaseUrl = m_responder.baseUrl();
        // The key that every request must carry and that no log line may contain.
        settings.apiKey = u"secret-key-42"_s;
        InstallationSettings::setCurrent(settings);
        // Undoes any tighter body size or time limits a previous test left behind.
        NetworkPolicy::setLimits(NetworkPolicy::Limits{});
        m_responder.clearRequests();
        m_log.clear();
    }

    void everyRequestCarriesTheConfiguredHeaders()
    {
        // The same 200 JSON reply for each request, so the three sends below differ only in
        // method, query and body.
        m_responder.respondAlways(Reply::json(200, "{}"));
        QVERIFY(succeeded(send("POST", u"rest/items"_s, {}, Json{{"a", 1}})));
        QVERIFY(succeeded(send("PATCH", u"rest/items"_s, u"per_page=20"_s)));
        QVERIFY(succeeded(send("GET", u"rest/items/1"_s)));
        const auto requests = m_responder.requests();
        QCOMPARE(requests.size(), 3);
        // The headers are checked for every method, including the GET and the bodyless PATCH, and
        // no cookie may travel with any request.
        for (const auto &request : requests) {
            QCOMPARE(request.header("content-type"), "application/json");
            QCOMPARE(request.header("user-agent"), "iOS");
            QCOMPARE(request.header("x-api-key"), "secret-key-42");
            QVERIFY(request.header("cookie").isEmpty());
        }
        // The JSON body is sent in compact form, with no spaces.
        QCOMPARE(requests.at(0).body, "{\"a\":1}");
        QCOMPARE(requests.at(1).method, "PATCH");
        QCOMPARE(requests.at(1).header("content-length"), "0");
        QCOMPARE(requests.at(1).query, "per_page=20");
    }

    // Lines name the address and the outcome, never the key, the query or a body.
    void logsWithoutSecretsParametersOrBodies()
    {
        // The word "private" appears only in reply bodies, so finding it in the log would mean a
        // body was logged.
        m_responder.respondAlways(Reply::json(200, "{\"data\":\"private-answer\"}"));
        // Both the query (phone=…) and the body (password) are secrets that must stay out of the
        // log.
        QVERIFY(succeeded(send("POST", u"rest/items"_s, u"phone=%2B123"_s, Json{{"password", "hunter2"}})));
        // A successful request gives exactly two lines: an Info line naming method and full
        // address without the query, then a Warning line whose text is not checked here.
        QCOMPARE(m_log.size(), 2);
        QCOMPARE(m_log.at(0).first, LogLevel::Info);
        // The address is the base URL joined with the path; the query "phone=%2B123" is left out.
        QCOMPARE(m_log.at(0).second, u"REST request: POST "_s + m_responder.baseUrl() + u"rest/items"_s);
        QCOMPARE(m_log.at(1).first, LogLevel::Warning);

        // A plain-text 500 reply, whose body again holds the word "private".
        m_responder.respondAlways(Reply::text(500, "private failure"));
        QVERIFY(!succeeded(send("GET", u"rest/items"_s, u"phone=%2B123"_s)));
        // The failed request adds four lines, so indices 2 to 5 are new. Only indices 3 to 5 are
        // required to be at Error level.
        QCOMPARE(m_log.size(), 6);
        for (int i = 3; i < 6; ++i)
            QCOMPARE(m_log.at(i).first, LogLevel::Error);

        // Every captured line from both rounds is scanned for the API key, the query name, the
        // body password and the reply-body marker.
        for (const auto &[level, line] : std::as_const(m_log)) {
            for (const auto &secret : {u"secret-key-42"_s, u"phone"_s, u"hunter2"_s, u"private"_s})
                QVERIFY2(!line.contains(secret), qPrintable(line));
        }
    }

    void decodesBodiesByContentType_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        // Each row gives the reply's content type and body, and the body the client should decode,
        // written as JSON text.
        QTest::addColumn<QByteArray>("expected"); // the body as JSON text; "" when absent

        // A charset parameter after the media type must not stop JSON decoding.
        QTest::newRow("JSON") << QByteArray("application/json; charset=utf-8") << QByteArray("{\"a\":[1,2]}")
                              << QByteArray("{\"a\":[1,2]}");
        // A type ending in +json is decoded as JSON too.
        QTest::newRow("JSON suffix") << QByteArray("application/problem+json") << QByteArray("{\"b\":true}")
                                     << QByteArray("{\"b\":true}");
        // Text that happens to look like JSON stays one JSON string. dump() then escapes its
        // quotes, which is why the expected value is a quoted, escaped string.
        QTest::newRow("text") << QByteArray("text/plain") << QByteArray("{\"not\":\"decoded\"}")
                              << QByteArray("\"{\\\"not\\\":\\\"decoded\\\"}\"");
        // With no content type at all, the body is kept as text.
        QTest::newRow("no content type") << QByteArray() << QByteArray("plain") << QByteArray("\"plain\"");
        // The literal is split after \xff, because "\xffb" would be read as a single hex escape.
        // The invalid byte is expected back as the UTF-8 replacement character, so a bad text body
        // still decodes instead of failing.
        QTest::newRow("invalid UTF-8 text") << QByteArray("text/csv")
                                            << QByteArray("a\xff"
                                                          "b")
                                            << QByteArray("\"a\xef\xbf\xbd"
                                                          "b\"");
        // An empty body leaves no decoded body at all, not a JSON null, even when the type is
        // JSON.
        QTest::newRow("empty body") << QByteArray("application/json") << QByteArray() << QByteArray();
    }

    void decodesBodiesByContentType()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);

        Reply reply = Reply::text(200, body, contentType);
        // Clears the scripted headers so the "no content type" row sends no Content-Type header,
        // instead of an empty one.
        if (contentType.isEmpty())
            reply.headers.clear();
        m_responder.respondAlways(reply);
        const RestReply got = send("GET", u"rest/items"_s);
        QVERIFY(succeeded(got));
        const std::optional<Json> &gotBody = got.value().body;
        // An empty expected value means the decoded body must be absent.
        QCOMPARE(gotBody.has_value(), !expected.isEmpty());
        if (gotBody)
            QCOMPARE(QByteArray::fromStdString(gotBody->dump()), expected);
    }

    void failureBodiesAreDecodedToo()
    {
        // A failure status with a JSON body is still an answer: the reply holds a value, and only
        // ok() is false.
        m_responder.respondAlways(Reply::json(422, "{\"message\":\"bad\"}"));
        RestReply got = send("GET", u"rest/items"_s);
        QVERIFY(got && !got.value().ok());
        QCOMPARE(got.value().status, 422);
        // The failure body is decoded like a success body, so the service's message can be read
        // from it.
        QVERIFY(got.value().body && (*got.value().body)["message"] == "bad");

        // A text/html failure body becomes a JSON string holding the raw text.
        m_responder.respondAlways(Reply::text(500, "Server Error", "text/html"));
        got = send("GET", u"rest/items"_s);
        QVERIFY(got && !got.value().ok());
        // The HTML type is not parsed; the whole text is kept as one string.
        QVERIFY(got.value().body && *got.value().body == "Server Error");
    }

    // Replies that leave nothing usable are failures without an answer, and
    // say why in a few words; the log has the detail.
    void brokenRepliesAreTransportFailures_data()
    {
        // Each row pairs a scripted reply with the exact error text the client must report for it.
        QTest::addColumn<Reply>("reply");
        const QString unreadable = TransportFailure::unreadable();
        QTest::addColumn<QString>("cause");
        // A truncated JSON document with a 200 status is an unreadable reply, not an empty answer.
        QTest::newRow("malformed JSON") << Reply::json(200, "{\"data\":[") << unreadable;
        // Invalid UTF-8 inside JSON fails the request, unlike a text body, where the bad byte is
        // replaced.
        QTest::newRow("invalid UTF-8 in JSON") << Reply::json(200, "{\"a\":\"\xff\"}") << unreadable;
        // The reply announces more bytes than it sends, so the body never completes.
        QTest::newRow("cut short") << Reply::cutShort("application/json", "{\"data\":", 5000) << unreadable;
        // The announced length is far over the 1 MiB body limit set in the test.
        QTest::newRow("announced too large")
            << Reply::cutShort("application/json", "{}", 10'000'000'000LL) << unreadable;
        // Streamed text of 3 MiB exceeds the same 1 MiB limit while it is being read.
        QTest::newRow("streamed too large") << Reply::stream("text/plain", 3 * 1024 * 1024, -1) << unreadable;
        // The reply redirects back to the path that was asked for, so following it never ends.
        QTest::newRow("redirect loop") << Reply::redirect("/public/api/rest/items") << unreadable;
        // A redirect to a scheme other than the service's is refused, not followed.
        QTest::newRow("redirect to another scheme") << Reply::redirect("ftp://127.0.0.1/x") << unreadable;
        // Never silent for the read time-out, never done before the deadline.
        QTest::newRow("trickling peer")
            << Reply::trickle("application/json", QByteArray(200, ' ') + "{}", 100)
            << TransportFailure::timedOut();
    }

    void brokenRepliesAreTransportFailures()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, cause);
        // Tight limits: a 1 MiB body ceiling and 1.5 s for both the read time-out and the whole
        // request, so the oversized and slow rows end quickly.
        NetworkPolicy::Limits limits;
        limits.maxRestBodyBytes = 1024 * 1024;
        limits.readTimeout = std::chrono::milliseconds(1500);
        limits.restDeadline = std::chrono::milliseconds(1500);
        NetworkPolicy::setLimits(limits);
        m_responder.respondAlways(reply);
        const RestReply got = send("GET", u"rest/items"_s);
        QVERIFY(!got);
        // The error must be exactly the short cause given in the row.
        QCOMPARE(got.error(), cause);
        QCOMPARE(m_log.last().first, LogLevel::Error);
        // The last log line is an Error line that starts with the same cause and then carries the
        // detail in parentheses.
        QVERIFY2(m_log.last().second.startsWith(u"REST failure error: "_s + cause + u" ("_s),
                 qPrintable(m_log.last().second));
    }

    void aRefusedPortCannotBeReached()
    {
        // Kept on the heap so it can be destroyed partway through the test while the settings
        // still point at its port.
        auto closed = std::make_unique<ScriptedResponder>();
        QVERIFY(closed->start());
        InstallationSettings settings = InstallationSettings::current();
        settings.apiBaseUrl = closed->baseUrl();
        InstallationSettings::setCurrent(settings);
        closed.reset(); // the port is free again, and nobody listens on it
        const RestReply got = send("GET", u"rest/items"_s);
        QVERIFY(!got);
        // A refused connection is reported as unreachable, not as unreadable or timed out.
        QCOMPARE(got.error(), TransportFailure::unreachable());
    }

    void followsUpToFiveRedirects()
    {
        // Each hop names the next; a client may repeat an idempotent request, so
        // hops are counted by the distinct addresses asked for.
        m_responder.setHandler([](const ScriptedResponder::Request &request) {
            // Any path ending in /final ends the chain with a 200 JSON reply.
            if (request.path.endsWith("/final"))
                return Reply::json(200, "{\"ok\":1}");
            // 15 is the length of "/public/api/hop", so "/public/api/hop3" gives hop 3. The first
            // path, /public/api/rest/items, counts as hop 0 and is redirected to hop1. Hop 4 is
            // redirected to final, which makes five redirects in all.
            const int hop = request.path.startsWith("/public/api/hop") ? request.path.mid(15).toInt() : 0;
            return Reply::redirect(hop < 4 ? QByteArray("/public/api/hop" + QByteArray::number(hop + 1))
                                           : QByteArray("/public/api/final"));
        });
        const RestReply got = send("GET", u"rest/items"_s);
        // On failure, the message shows either the status or the error, whichever the reply holds.
        QVERIFY2(succeeded(got), qPrintable(got ? QString::number(got.value().status) : got.error()));
        QSet<QByteArray> asked;
        for (const auto &request : m_responder.requests()) {
            asked.insert(request.path);
            // The API key must be sent again on every hop, not only on the first request.
            QCOMPARE(request.header("x-api-key"), "secret-key-42");
        }
        QCOMPARE(asked.size(), 6); // the first address, four hops, the final one: five redirects
    }

    void redirectedPostsKeepOrDropTheirBody_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        // 302 and 303 continue a POST as a GET with no body; 307 and 308 repeat the same method
        // and body.
        QTest::newRow("303 continues as GET") << 303 << QByteArray("GET") << QByteArray();
        QTest::newRow("302 continues as GET") << 302 << QByteArray("GET") << QByteArray();
        QTest::newRow("307 repeats the POST") << 307 << QByteArray("POST") << QByteArray("{\"a\":1}");
        QTest::newRow("308 repeats the POST") << 308 << QByteArray("POST") << QByteArray("{\"a\":1}");
    }

    void redirectedPostsKeepOrDropTheirBody()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        // status is captured by value, so the handler keeps the row's code after QFETCH's local
        // goes out of scope.
        m_responder.setHandler([status](const ScriptedResponder::Request &request) {
            if (request.path.endsWith("/moved"))
                return Reply::json(200, "{}");
            return Reply::redirect("/public/api/moved", status);
        });
        QVERIFY(succeeded(send("POST", u"rest/items"_s, {}, Json{{"a", 1}})));
        const auto requests = m_responder.requests();
        // Exactly two requests: the original POST and the single request made at the new address.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(1).method, method);
        QCOMPARE(requests.at(1).body, body);
    }

    // The key travels with every hop, so a hop may change the port but not the host.
    void redirectsStayOnTheServiceHost()
    {
        ScriptedResponder samePort;
        ScriptedResponder otherHost;
        QVERIFY(samePort.start());
        if (!otherHost.start(u"127.0.0.2"_s))
            QSKIP("127.0.0.2 is not available");
        samePort.respondAlways(Reply::json(200, "{}"));
        otherHost.respondAlways(Reply::json(200, "{}"));

        // An absolute redirect to samePort's address is followed, and the key is forwarded with
        // it.
        m_responder.respondAlways(Reply::redirect(samePort.baseUrl().toUtf8() + "rest/items"));
        QVERIFY(succeeded(send("GET", u"rest/items"_s)));
        QCOMPARE(samePort.requests().size(), 1);
        QCOMPARE(samePort.requests().first().header("x-api-key"), "secret-key-42");

        m_responder.respondAlways(Reply::redirect(otherHost.baseUrl().toUtf8() + "rest/items"));
        const RestReply refused = send("GET", u"rest/items"_s);
        // A redirect to another host is refused and reported as unreadable.
        QCOMPARE(refused.error(), TransportFailure::unreadable());
        // One more round trip gives a late hop every chance to show up.
        m_responder.respondAlways(Reply::json(200, "{}"));
        QVERIFY(succeeded(send("GET", u"rest/items"_s)));
        // otherHost must never have been asked anything, not even by a late hop.
        QVERIFY(otherHost.requests().isEmpty());
    }

    void aSilentPeerTimesOut()
    {
        // A 400 ms request time-out. The peer below never answers, so the time-out alone ends the
        // request.
        DioService::setTimeout(std::chrono::milliseconds(400));
        m_responder.respondAlways(Reply::hang());
        QElapsedTimer timer;
        timer.start();
        const RestReply got = send("GET", u"rest/items"_s);
        QCOMPARE(got.error(), TransportFailure::timedOut());
        // A generous upper bound that still catches a request that ignored the short time-out.
        QVERIFY(timer.elapsed() < 10'000);
    }

    void aMissingOrBrokenBaseAddressFailsQuietly_data()
    {
        QTest::addColumn<QString>("base");
        // Three base addresses that cannot be used: none at all, one without a scheme, and one
        // with a scheme other than HTTP.
        QTest::newRow("empty") << QString();
        QTest::newRow("no scheme") << u"svc.example/public/api/"_s;
        QTest::newRow("unknown scheme") << u"gopher://127.0.0.1/public/api/"_s;
    }

    void aMissingOrBrokenBaseAddressFailsQuietly()
    {
        QFETCH(QString, base);
        InstallationSettings settings = InstallationSettings::current();
        settings.apiBaseUrl = base;
        InstallationSettings::setCurrent(settings);
        const RestReply got = send("GET", u"rest/items"_s);
        QVERIFY(!got);
        // Only that some error text is reported; its wording is not fixed for these cases.
        QVERIFY(!got.error().isEmpty());
    }

    void eachClientHasItsOwnConnections()
    {
        const auto first = DioService::client();
        const auto second = DioService::client();
        QVERIFY(first.get() != second.get());
        // address() joins the base URL and the path and drops the path's leading slash, so
        // "/file/notes" becomes baseUrl + "file/notes".
        QCOMPARE(first->address(u"/file/notes"_s).toString(), m_responder.baseUrl() + u"file/notes"_s);
    }
};

// Generates main() with a non-GUI application object, which is enough for network I/O and
// coroutines.
QTEST_GUILESS_MAIN(RestClientTest)
#include "tst_rest_client.moc"
