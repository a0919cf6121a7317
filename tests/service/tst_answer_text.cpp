// Answers are written exactly as the JSON library writes them (compact, UTF-8
// kept as it is): escapes, control characters, text beyond ASCII, floating
// point and integer extremes, in a record, in a list and joined to a listed
// record; and a record reads the same in each.

#include "service_http.h"

#include <QtTest>

#include <limits>

using namespace Qt::StringLiterals;

// Each data row is written through the service once and then read back three ways, and the four
// answers are compared as raw bytes.
class TestAnswerText : public QObject
{
    Q_OBJECT

private:
    // One service process, started in initTestCase and shared by every row; rows keep apart only
    // through their distinct ids.
    QnServiceProcess m_service;

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        // If initTestCase fails, QtTest runs none of the test functions, so a service that cannot
        // start stops the whole case with its error text.
        QVERIFY2(m_service.start(&error), qPrintable(error));
    }

    void answersAreTheLibrarysText_data()
    {
        QTest::addColumn<QByteArray>("record");
        // The expected text is the library's own compact dump of the record, and the same bytes go
        // out as the request body.
        const auto row = [](const char *tag, const Json &record) {
            QTest::newRow(tag) << QByteArray::fromStdString(record.dump());
        };
        row("quote and backslash", {{"name", "say \"hi\" to C:\\dir"}});
        row("escapes", {{"name", "q\"uote / \n\r\t\b\f"}});
        row("control characters", {{"name", "\x01\x1f\x7f end"}});
        row("beyond ASCII", {{"name", "\u00dcn\u00efc\u00f6d\u00e9 \u2713 \U0001F600"}});
        row("fractions", {{"name", ""}, {"price", 0.1}, {"subscription_month", 3}});
        // The same value appears once as text and once as a number, so a string must never be
        // rewritten as a number or the reverse.
        row("large and tiny", {{"price", 1e300}, {"description", "1.5e-7"}, {"subscription_month", 1.5e-7}});
        row("negative zero", {{"price", -0.0}});
        // The lowest signed and highest unsigned 64-bit values, which only print exactly if they
        // are kept as integers and never passed through a double.
        row("integer extremes",
            {{"price", std::numeric_limits<std::int64_t>::min()},
             {"subscription_month", std::numeric_limits<std::uint64_t>::max()}});
    }

    void answersAreTheLibrarysText()
    {
        QFETCH(QByteArray, record);
        // Spaces in the tag become hyphens: "negative zero" gives the id "t-negative-zero". Each
        // row therefore gets its own semester and subject.
        const QString id = u"t-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        const HttpCall put{m_service.baseUrl() + u"rest/semesters/"_s + id,
                           "PUT",
                           record,
                           {{"X-API-KEY", m_service.apiKey().toUtf8()}}};
        // The same record joined to a subject of its own.
        const HttpCall subject{
            m_service.baseUrl() + u"rest/subjects/s-"_s + id,
            "PUT",
            QByteArray::fromStdString(Json{{"name", "Subject"}, {"semester_id", id.toStdString()}}.dump()),
            {{"X-API-KEY", m_service.apiKey().toUtf8()}}};
        // A braced initializer list is evaluated left to right, so the semester PUT below runs
        // before the three reads.
        QCOMPARE(httpCall(subject).status, 200);
        const std::vector<HttpResult> answers{
            httpCall(put),
            api(m_service, u"rest/semesters/"_s + id),
            api(m_service, u"rest/semesters?id="_s + id),
            api(m_service,
                u"rest/subjects?id=s-"_s + id
                    + u"&joins[0][table]=semesters&joins[0][from]=semesters.id&joins[0][to]=subjects.semester_id"_s),
        };
        for (const HttpResult &answer : answers) {
            QCOMPARE(answer.status, 200);
            const Json parsed = answer.json();
            QVERIFY2(!parsed.is_discarded(), answer.body.constData());
            // Re-dumping compactly, with ensure_ascii off and invalid UTF-8 replaced rather than
            // thrown, must give back the exact body received.
            QCOMPARE(answer.body,
                     QByteArray::fromStdString(parsed.dump(-1, ' ', false, Json::error_handler_t::replace)));
        }
        // A direct read, a filtered list and a join must all hold the same object; the list and
        // the join wrap it in a one-element array.
        const Json stored = answers[1].json()["data"];
        QCOMPARE(answers[2].json()["data"], Json::array({stored}));
        QCOMPARE(answers[3].json()["data"][0]["semesters"], Json::array({stored}));
    }
};

QTEST_GUILESS_MAIN(TestAnswerText)
#include "tst_answer_text.moc"
