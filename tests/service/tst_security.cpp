// The API key, passwords that never leave the service while sign-in queries
// still match, the export's formula escaping, and body limits.

#include "service_http.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Every test runs against the one service process started in initTestCase, and QtTest runs the
// slots in declaration order, so each test sees the records left by those before it:
// passwordNeverLeaves expects two users because it runs before u3 is created.
class TestSecurity : public QObject
{
    Q_OBJECT

private:
    QnServiceProcess m_service;

    // Any one of three signs counts as a leak: the field name, the plaintext (or a prefix of it),
    // or the prefix of a stored argon2id hash.
    static bool mentionsPassword(const QByteArray &body, const char *secret)
    {
        return body.contains("password") || body.contains(secret) || body.contains("$argon2id$");
    }

    // Builds the query a sign-in form sends: the first page of one row, filtered on phone, not
    // deleted and password. The phone must arrive already percent-encoded, and the password goes
    // in unencoded, so a '+' decodes to a space: "s3cret+pw" matches the stored "s3cret pw".
    QStringList signIn(const QString &phoneEncoded, const QString &password)
    {
        return idsOf(api(m_service,
                         u"rest/users?per_page=1&page=1&wheres[phone]="_s + phoneEncoded
                             + u"&wheres[is_deleted]=0&wheres[password]="_s + password)
                         .json()["data"]);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        // The space in this password is what lets signIn test that '+' and "%20" both decode to a
        // space.
        QVERIFY(m_service.put(u"users"_s, u"u1"_s,
                              {{"id", "u1"},
                               {"name", "Asha"},
                               {"phone", "+919876543210"},
                               {"password", "s3cret pw"},
                               {"is_deleted", false},
                               {"is_admin", false}}));
        // Each u2 field triggers one export rule: a name starting with '=', a phone starting with
        // '+', a city holding a comma and an email starting with '@'.
        QVERIFY(m_service.put(u"users"_s, u"u2"_s,
                              {{"name", "=HYPERLINK(\"http://x\")"},
                               {"phone", "+911111111111"},
                               {"city", "Pune, MH"},
                               {"email", "@home"},
                               {"password", "other"},
                               {"is_deleted", false}}));
        // This subscription gives the join query in passwordNeverLeaves one user row to embed.
        QVERIFY(m_service.put(u"subscriptions"_s, u"sub1"_s, {{"userId", "u1"}, {"semester_id", "s1"}}));
    }

    void apiKeyIsRequired_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("wrong") << QByteArray("not-the-key");
        // "x" is only a marker: apiKeyIsRequired replaces it with the first five characters of the
        // real key.
        QTest::newRow("prefix of the key") << QByteArray("x");
    }

    void apiKeyIsRequired()
    {
        QFETCH(QByteArray, key);
        for (const QString &path :
             {u"rest/users"_s, u"rest/users/u1"_s, u"export/users"_s, u"push/subscribe?topics=a"_s}) {
            HttpCall call;
            call.url = m_service.baseUrl() + path;
            if (!key.isEmpty())
                call.headers.push_back({"X-API-KEY", key == "x" ? m_service.apiKey().left(5).toUtf8() : key});
            const HttpResult r = httpCall(call);
            // Each of the four paths must refuse with 401 and a JSON message, and must leak no
            // record data.
            QCOMPARE(r.status, 401);
            QVERIFY(r.json()["message"].is_string());
            QVERIFY(!r.body.contains("Asha"));
        }
    }

    void passwordNeverLeaves()
    {
        const HttpResult record = api(m_service, u"rest/users/u1"_s);
        QCOMPARE(record.status, 200);
        QVERIFY(!mentionsPassword(record.body, "s3cret"));

        const HttpResult page = api(m_service, u"rest/users"_s);
        QCOMPARE(page.json()["total"], Json(2));
        QVERIFY(!mentionsPassword(page.body, "s3cret"));

        // The join runs as a PATCH and nests the matching users under each subscription, so a
        // password could leak through the nested rows.
        const HttpResult joined = api(m_service,
                                      u"rest/subscriptions?joins[0][table]=users&joins[0][from]=users.id"
                                      "&joins[0][to]=subscriptions.userId"_s,
                                      "PATCH");
        QCOMPARE(idsOf(joined.json()["data"][0]["users"]), QStringList{u"u1"_s});
        QVERIFY(!mentionsPassword(joined.body, "s3cret"));

        // Creates u3 with nothing but a password, so the echoed record is the only place the new
        // secret could show.
        const HttpResult saved = api(m_service, u"rest/users/u3"_s, "PUT", {{"password", "third"}});
        QVERIFY(!mentionsPassword(saved.body, "third"));

        const HttpResult csv = api(m_service, u"export/users"_s);
        QCOMPARE(csv.status, 200);
        QVERIFY(!mentionsPassword(csv.body, "s3cret"));
    }

    void signInQueriesMatchOnlyTheRightPassword()
    {
        // The cases are: the right phone and password; a prefix of the password; another user's
        // password; and the right password with another user's phone.
        QCOMPARE(signIn(u"%2B919876543210"_s, u"s3cret+pw"_s), QStringList{u"u1"_s});
        QCOMPARE(signIn(u"%2B919876543210"_s, u"s3cret"_s), QStringList{});
        QCOMPARE(signIn(u"%2B919876543210"_s, u"other"_s), QStringList{});
        QCOMPARE(signIn(u"%2B911111111111"_s, u"s3cret+pw"_s), QStringList{});
        // As a top-level filter too.
        QCOMPARE(
            idsOf(api(m_service, u"rest/users?phone=%2B919876543210&password=s3cret%20pw"_s).json()["data"]),
            QStringList{u"u1"_s});
    }

    void writeWithoutPasswordKeepsIt_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("absent") << u"absent"_s;
        QTest::newRow("null") << u"null"_s;
        QTest::newRow("empty") << u"empty"_s;
    }

    void writeWithoutPasswordKeepsIt()
    {
        QFETCH(QString, mode);
        // Without "password" in the record, a null value and an empty string must all leave the
        // stored password in place.
        Json record = {{"name", "Asha K"}, {"phone", "+919876543210"}, {"is_deleted", false}};
        if (mode == u"null"_s)
            record["password"] = nullptr;
        else if (mode == u"empty"_s)
            record["password"] = "";
        QVERIFY(m_service.put(u"users"_s, u"u1"_s, record));
        // The old password still signs in while the name change is saved.
        QCOMPARE(signIn(u"%2B919876543210"_s, u"s3cret+pw"_s), QStringList{u"u1"_s});
        QCOMPARE(m_service.getJson(u"rest/users/u1"_s)["data"]["name"], Json("Asha K"));
    }

    void newPasswordReplacesTheOld()
    {
        QVERIFY(m_service.put(u"users"_s, u"u4"_s,
                              {{"phone", "+910000000004"}, {"password", "first"}, {"is_deleted", 0}}));
        // The second write of u4 must make "first" stop matching.
        QVERIFY(m_service.put(u"users"_s, u"u4"_s,
                              {{"phone", "+910000000004"}, {"password", "second"}, {"is_deleted", 0}}));
        QCOMPARE(signIn(u"%2B910000000004"_s, u"first"_s), QStringList{});
        QCOMPARE(signIn(u"%2B910000000004"_s, u"second"_s), QStringList{u"u4"_s});
    }

    void exportEscapesFormulasAndQuotes()
    {
        const HttpResult csv = api(m_service, u"export/users"_s);
        QVERIFY(csv.header("Content-Type").startsWith("text/csv"));
        const QList<QByteArray> lines = csv.body.split('\n');
        QVERIFY(lines.first().startsWith("id,name,phone,"));
        QVERIFY(!lines.first().contains("password"));
        // A cell starting with '=' gets a leading apostrophe, its quotes are doubled, and the
        // whole cell is quoted.
        QVERIFY2(csv.body.contains(R"x("'=HYPERLINK(""http://x"")")x"), csv.body.constData());
        // A cell starting with '+' gets the same apostrophe, so a phone number is not read as a
        // formula.
        QVERIFY(csv.body.contains("'+911111111111"));
        QVERIFY(csv.body.contains("\"Pune, MH\""));
        QVERIFY(csv.body.contains(",'@home,"));
    }

    void oversizedJsonBodyIsRefused()
    {
        // Several times the limit, so that the client is still sending at full
        // speed when the refusal comes: the service must read and drop the rest
        // rather than reset the connection before the answer is read.
        const std::string big(4 * 1024 * 1024, 'a');
        const HttpResult r = api(m_service, u"rest/courses/big"_s, "PUT", {{"name", big}});
        QCOMPARE(r.status, 413);
        // A 404 proves the refused body created no record.
        QCOMPARE(api(m_service, u"rest/courses/big"_s).status, 404);
    }
};

// The service tests need no widgets, so a GUI-less application is enough.
QTEST_GUILESS_MAIN(TestSecurity)
#include "tst_security.moc"
