// What any holder of the API key might send: JSON nested to exhaust a stack,
// names that are not UTF-8, members of the wrong type. Each is refused with 400
// and a message, nothing is stored, and the service keeps answering.

#include "service_http.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Wraps inner in depth brackets on each side, so nested(2) gives "[[1]]" and the text is 2 * depth
// + inner.size() bytes long.
QByteArray nested(int depth, const QByteArray &inner = "1")
{
    return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

} // namespace

class TestHostileInput : public QObject
{
    Q_OBJECT

private:
    // One service for all slots, so records written by earlier slots (course c1, mock test t1)
    // stay for later ones.
    QnServiceProcess m_service;

    // This shows the service still answers an ordinary list after a refused request, with status
    // 200 and a data array.
    void verifyStillServing()
    {
        const HttpResult list = api(m_service, u"rest/courses"_s);
        QCOMPARE(list.status, 200);
        QVERIFY(list.json()["data"].is_array());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        // c1 stays the only course, and namesMustBeUtf8 relies on that when it expects a total of
        // 1.
        QVERIFY(m_service.put(u"courses"_s, u"c1"_s, {{"name", "B.Tech"}}));
    }

    void deepJsonIsRefusedWhileParsing_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        const QByteArray deep = nested(100000);
        QTest::newRow("replaced record")
            << QByteArray("PUT") << QByteArray("rest/courses/deep") << R"({"name": )" + deep + "}";
        QTest::newRow("created record")
            << QByteArray("POST") << QByteArray("rest/courses") << R"({"id": "deep", "name": )" + deep + "}";
        // The answers member is stored as text (see jsonTextIsKeptAsReceived), and it is still
        // refused when nested too deep.
        QTest::newRow("JSON-text member")
            << QByteArray("PUT") << QByteArray("rest/my_mock_tests/deep") << R"({"answers": )" + deep + "}";
        QTest::newRow("published data") << QByteArray("POST") << QByteArray("push/publish")
                                        << R"({"topic": "promo", "data": )" + deep + "}";
        // With the enclosing object this body is 65 levels deep. That is one more than the 64
        // levels accepted in jsonTextIsKeptAsReceived (62 from nested, one outer array, one
        // object).
        QTest::newRow("just past the limit") << QByteArray("PUT") << QByteArray("rest/my_mock_tests/deep")
                                             << R"({"answers": )" + nested(64) + "}";
    }

    void deepJsonIsRefusedWhileParsing()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        const QByteArray answer = rawExchange(m_service, rawRequest(m_service, method, path, body));
        QCOMPARE(statusOf(answer), 400);
        // The answer must name the nesting as the reason. On failure the whole raw answer is
        // printed.
        QVERIFY2(bodyOf(answer).value("message", std::string()).find("nested") != std::string::npos,
                 answer.constData());
        // Both deep ids are checked whatever the row, since rows write to courses or my_mock_tests
        // and neither may hold a record afterwards.
        QCOMPARE(api(m_service, u"rest/courses/deep"_s).status, 404);
        QCOMPARE(api(m_service, u"rest/my_mock_tests/deep"_s).status, 404);
        verifyStillServing();
    }

    // Clients may leave the length out of a request without a body; the next
    // request on the connection must not be taken for one.
    void requestsWithoutALengthHaveNoBody()
    {
        const QByteArray list = rawRequest(m_service, "PATCH", "rest/courses?per_page=5");
        // Without "Connection: close" the first request leaves the connection open, so the second
        // copy, which keeps the header, is read on the same connection and ends the exchange.
        const QByteArray kept = QByteArray(list).replace("Connection: close\r\n", "");
        const QByteArray answers = rawExchange(m_service, kept + list);
        QCOMPARE(statusOf(answers), 200);
        // The search starts at offset 1 to step past the first status line at offset 0 and find
        // the second answer.
        const qsizetype second = answers.indexOf("HTTP/1.1 ", 1);
        QVERIFY2(second > 0, answers.constData());
        QCOMPARE(statusOf(answers.mid(second)), 200);
        // The second answer is a real list holding c1, so it was not swallowed as a body of the
        // first request.
        QCOMPARE(bodyOf(answers.mid(second))["data"][0].value("name", std::string()), "B.Tech");

        // A POST with neither body nor length gets 400 at once rather than a wait for a body.
        const QByteArray created = rawExchange(m_service, rawRequest(m_service, "POST", "rest/courses"));
        QCOMPARE(statusOf(created), 400);
        verifyStillServing();
    }

    void jsonTextIsKeptAsReceived()
    {
        // Within the limit, spacing and number forms included: nothing is written out again.
        const QByteArray answers = "[ " + nested(62, "1.50, -0.0, 1e2,\"\\u00e9\"") + " ]";
        const QByteArray body = R"({"user_id": "u1",  "answers" :  )" + answers + R"( , "status": "done"})";
        const QByteArray answer =
            rawExchange(m_service, rawRequest(m_service, "PUT", "rest/my_mock_tests/t1", body));
        QCOMPARE(statusOf(answer), 200);
        const Json stored = m_service.getJson(u"rest/my_mock_tests/t1"_s)["data"];
        // The comparison is byte for byte, so any reformatting of the stored text would fail it.
        QCOMPARE(QByteArray::fromStdString(stored["answers"].get<std::string>()), answers);
        QCOMPARE(stored["status"], Json("done"));
    }

    void namesMustBeUtf8_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("endpoint") << QByteArray("GET") << QByteArray("rest/%ff");
        QTest::newRow("record id read") << QByteArray("GET") << QByteArray("rest/courses/%ff");
        QTest::newRow("record id written") << QByteArray("PUT") << QByteArray("rest/courses/x%ffy");
        QTest::newRow("record id deleted") << QByteArray("DELETE") << QByteArray("rest/courses/%c3");
        QTest::newRow("query name") << QByteArray("GET") << QByteArray("rest/courses?%ff=1");
        QTest::newRow("bare query name") << QByteArray("GET") << QByteArray("rest/courses?na%ffme");
        QTest::newRow("query value") << QByteArray("GET") << QByteArray("rest/courses?name=%ff");
        QTest::newRow("where name") << QByteArray("GET") << QByteArray("rest/courses?wheres[n%ffame]=1");
        QTest::newRow("where value") << QByteArray("GET") << QByteArray("rest/courses?wheres[name]=%e2%82");
        QTest::newRow("join") << QByteArray(
            "PATCH") << QByteArray("rest/departments?joins[0][table]=%ff&joins[0][from]=a&joins[0][to]=b");
        QTest::newRow("sort column") << QByteArray("GET") << QByteArray("rest/courses?sort_by=-%ff");
        QTest::newRow("push topic") << QByteArray("GET") << QByteArray("push/subscribe?topics=promo,%ff");
        QTest::newRow("overlong slash") << QByteArray("GET") << QByteArray("rest/courses/%c0%af");
        QTest::newRow("surrogate") << QByteArray("GET") << QByteArray("rest/courses?name=%ed%a0%80");
        QTest::newRow("export") << QByteArray("GET") << QByteArray("export/%fe");
        QTest::newRow("upload") << QByteArray("POST") << QByteArray("file/%ff");
    }

    void namesMustBeUtf8()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        // PUT and POST get a small valid body, so that the bad name is the only thing the service
        // can refuse.
        const QByteArray body =
            method == "PUT" || method == "POST" ? QByteArray(R"({"name": "x"})") : QByteArray();
        const QByteArray answer = rawExchange(m_service, rawRequest(m_service, method, path, body));
        QCOMPARE(statusOf(answer), 400);
        QVERIFY2(bodyOf(answer)["message"].is_string(), answer.constData());
        // A total of 1 means no row wrote a course, not even the new id "x%ffy".
        QCOMPARE(api(m_service, u"rest/courses"_s).json()["total"], Json(1));
        verifyStillServing();
    }

    void mediaNamesMustBeUtf8()
    {
        const QUrl base(m_service.uploadsUrl());
        const QByteArray answer = rawExchange(
            m_service, "GET " + base.path().toUtf8() + "a%ff.png HTTP/1.1\r\nConnection: close\r\n\r\n");
        QCOMPARE(statusOf(answer), 400);
    }

    void passwordOfTheWrongTypeIsRefused_data()
    {
        QTest::addColumn<Json>("password");
        QTest::newRow("number") << Json(1234);
        QTest::newRow("true") << Json(true);
        QTest::newRow("object") << Json{{"text", "pw"}};
        QTest::newRow("list") << Json::array({"pw"});
    }

    void passwordOfTheWrongTypeIsRefused()
    {
        QFETCH(Json, password);
        const HttpResult put = api(m_service, u"rest/users/typed"_s, "PUT",
                                   {{"phone", "+910000000001"}, {"password", password}});
        QCOMPARE(put.status, 400);
        // The message names the password field as the cause.
        QVERIFY(put.json()["message"].get<std::string>().find("password") != std::string::npos);
        const HttpResult post = api(m_service, u"rest/users"_s, "POST",
                                    {{"id", "typed"}, {"phone", "+910000000001"}, {"password", password}});
        QCOMPARE(post.status, 400);
        // Neither verb left a record behind.
        QCOMPARE(api(m_service, u"rest/users/typed"_s).status, 404);
    }
};

QTEST_GUILESS_MAIN(TestHostileInput)
#include "tst_hostile_input.moc"
