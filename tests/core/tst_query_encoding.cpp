// Query strings and request addresses of the REST client.

#include "core/services/query_encoding.h"
#include "core/services/rest_envelopes.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a JSON array by calling toJson() on each Joint in list order. The rows then dump() it to
// text, because every column of encodesListQueries is raw JSON that the test body parses again.
// Each brace group gives a table, a from column and a to column, which come back as the
// joins[i][table], joins[i][from] and joins[i][to] query entries.
Json joins(std::initializer_list<Joint> list)
{
    Json out = Json::array();
    for (const Joint &joint : list)
        out.push_back(joint.toJson());
    return out;
}

} // namespace

class QueryEncodingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every JSON-valued column is stored as a QByteArray and parsed only when the row runs. The
    // rows can therefore spell filters, joins and wheres as literal JSON text.
    void encodesListQueries_data()
    {
        QTest::addColumn<qint64>("page");
        QTest::addColumn<qint64>("perPage");
        QTest::addColumn<QByteArray>("filter");
        QTest::addColumn<QByteArray>("joins");
        QTest::addColumn<QByteArray>("wheres");
        QTest::addColumn<QString>("sortBy");
        QTest::addColumn<QString>("expected");

        // "{}" stands for no filter and no wheres, and "[]" for no joins. With all three empty,
        // the "defaults" row shows that only the paging keys remain.
        const QByteArray none = "{}";
        const QByteArray noJoins = "[]";
        const QByteArray subscriptionJoin = QByteArray::fromStdString(
            joins({{u"semesters"_s, u"semesters.id"_s, u"subscriptions.semester_id"_s}}).dump());

        // With an empty filter the output starts with per_page, then page. The next rows show the
        // full order: filter members first, then per_page, page, the indexed joins, the wheres map
        // and sort_by last.
        QTest::newRow("defaults") << qint64(1) << qint64(20) << none << noJoins << none << QString()
                                  << u"per_page=20&page=1"_s;
        QTest::newRow("subscriptions with a join")
            << qint64(2) << qint64(20) << QByteArray(R"({"userId":"U"})") << subscriptionJoin << none
            << QString()
            << u"userId=U&per_page=20&page=2&joins[0][table]=semesters&joins[0][from]=semesters.id"
               u"&joins[0][to]=subscriptions.semester_id"_s;
        QTest::newRow("sort column last")
            << qint64(1) << qint64(50) << QByteArray(R"({"subject_id":"s1"})") << noJoins << none
            << u"chapters.name"_s << u"subject_id=s1&per_page=50&page=1&sort_by=chapters.name"_s;
        // An empty sort column is dropped exactly like a null QString, so no bare "sort_by="
        // appears.
        QTest::newRow("empty sort column")
            << qint64(1) << qint64(20) << none << noJoins << none << u""_s << u"per_page=20&page=1"_s;
        // Where values are form-encoded. The space in "+1 2" becomes '+', and the literal plus
        // becomes %2B so the two stay apart. The integer 0 is written without quotes.
        QTest::newRow("where map") << qint64(1) << qint64(20) << none << noJoins
                                   << QByteArray(R"({"phone":"+1 2","is_deleted":0})") << QString()
                                   << u"per_page=20&page=1&wheres[phone]=%2B1+2&wheres[is_deleted]=0"_s;
        // A null filter value is written as its key alone, with no '='. This differs from an empty
        // text value, which encodesValues shows as "a=".
        QTest::newRow("null filter as bare key")
            << qint64(1) << qint64(20) << QByteArray(R"({"deleted_at":null})") << noJoins << none << QString()
            << u"deleted_at&per_page=20&page=1"_s;
        // A filter that already holds page and per_page keeps their positions, but their values
        // are replaced by the arguments. Here page 9 becomes 3 and per_page 99 becomes 10, with
        // "a=b" left between them.
        QTest::newRow("page keys overwritten in place")
            << qint64(3) << qint64(10) << QByteArray(R"({"page":9,"a":"b","per_page":99})") << noJoins << none
            << QString() << u"page=3&a=b&per_page=10"_s;
        // Two joins get the indexes 0 and 1 in list order, followed by wheres and sort_by. Spaces
        // are form-encoded in the wheres value ("x y" becomes x+y) but not in the sort column,
        // which contains only a dot.
        QTest::newRow("two joins, sort and wheres")
            << qint64(1) << qint64(5) << none
            << QByteArray::fromStdString(
                   joins({{u"a"_s, u"a.id"_s, u"b.a_id"_s}, {u"c"_s, u"c.id"_s, u"b.c_id"_s}}).dump())
            << QByteArray(R"({"name":"x y"})") << u"b.name"_s
            << u"per_page=5&page=1&joins[0][table]=a&joins[0][from]=a.id&joins[0][to]=b.a_id&joins[1][table]="
               u"c"
               u"&joins[1][from]=c.id&joins[1][to]=b.c_id&wheres[name]=x+y&sort_by=b.name"_s;
    }

    void encodesListQueries()
    {
        QFETCH(qint64, page);
        QFETCH(qint64, perPage);
        QFETCH(QByteArray, filter);
        QFETCH(QByteArray, joins);
        QFETCH(QByteArray, wheres);
        QFETCH(QString, sortBy);
        QFETCH(QString, expected);

        const Json params = query::listParameters(page, perPage, Json::parse(filter.toStdString()),
                                                  Json::parse(joins.toStdString()),
                                                  Json::parse(wheres.toStdString()), sortBy);
        QCOMPARE(query::encodeQuery(params), expected);
    }

    // Checks encodeQuery on its own, with no paging added. Each row is a JSON object and the exact
    // query text it must produce.
    void encodesValues_data()
    {
        QTest::addColumn<QByteArray>("params");
        QTest::addColumn<QString>("expected");

        // The literal is split after the hex escape because the next character, 'f', is itself a
        // hex digit and would otherwise be absorbed into the escape. Every reserved character is
        // expected in its percent form, including '%' itself as %25.
        QTest::newRow("reserved characters") << QByteArray("{\"q\":\"a&b=c?d/e\x23"
                                                           "f%g+h\"}")
                                             << u"q=a%26b%3Dc%3Fd%2Fe%23f%25g%2Bh"_s;
        QTest::newRow("unreserved kept") << QByteArray(R"({"q":"AZaz09-._~"})") << u"q=AZaz09-._~"_s;
        QTest::newRow("non-ASCII as UTF-8") << QByteArray(R"({"q":"é"})") << u"q=%C3%A9"_s;
        // Keys are encoded the same way as values: a space becomes '+' and '&' becomes %26.
        QTest::newRow("key encoded") << QByteArray(R"({"a b&c":"1"})") << u"a+b%26c=1"_s;
        QTest::newRow("numbers and booleans")
            << QByteArray(R"({"i":-7,"r":1.5,"t":true,"f":false})") << u"i=-7&r=1.5&t=true&f=false"_s;
        QTest::newRow("nested object")
            << QByteArray(R"({"w":{"a":{"b":"c"},"d":1}})") << u"w[a][b]=c&w[d]=1"_s;
        // A list of scalars repeats the bare key once per element, with no index. Numbers are
        // mixed with texts unchanged.
        QTest::newRow("scalar list repeats the key")
            << QByteArray(R"({"ids":["a","b",3]})") << u"ids=a&ids=b&ids=3"_s;
        // Inside a list, only nested lists and objects get a positional index. The inner list at
        // position 0 gives l[0]=1&l[0]=2, the object at position 1 gives l[1][k]=v, and the
        // trailing scalar reverts to the plain key l=s.
        QTest::newRow("list of lists and objects")
            << QByteArray(R"({"l":[[1,2],{"k":"v"},"s"]})") << u"l[0]=1&l[0]=2&l[1][k]=v&l=s"_s;
        QTest::newRow("null inside object") << QByteArray(R"({"w":{"a":null}})") << u"w[a]"_s;
        // Empty objects and lists, even when nested, emit nothing at all, so only c=x survives.
        QTest::newRow("empty containers leave no trace")
            << QByteArray(R"({"a":{},"b":[],"c":"x","d":{"e":[]}})") << u"c=x"_s;
        QTest::newRow("empty text value") << QByteArray(R"({"a":""})") << u"a="_s;
        // An empty object encodes to an empty string.
        QTest::newRow("nothing") << QByteArray("{}") << QString();
    }

    void encodesValues()
    {
        QFETCH(QByteArray, params);
        QFETCH(QString, expected);
        QCOMPARE(query::encodeQuery(Json::parse(params.toStdString())), expected);
    }

    // Checks how composeAddress joins a base address, a path and an optional query.
    void composesAddresses_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");

        const QString base = u"https://svc.example/public/api/"_s;
        QTest::newRow("relative path")
            << base << u"rest/notes"_s << QString() << u"https://svc.example/public/api/rest/notes"_s;
        // The base ends with '/' and the path begins with one. Joining them gives one slash, not
        // two.
        QTest::newRow("leading slash collapsed")
            << base << u"/file/notes"_s << QString() << u"https://svc.example/public/api/file/notes"_s;
        // Every run of doubled slashes after the scheme collapses, in the base and in the path
        // alike. The "//" that follows "http:" is kept.
        QTest::newRow("every doubled slash collapsed")
            << u"http://h//a//"_s << u"//b"_s << QString() << u"http://h/a/b"_s;
        QTest::newRow("query after ?") << base << u"rest/notes"_s << u"per_page=20&page=1"_s
                                       << u"https://svc.example/public/api/rest/notes?per_page=20&page=1"_s;
        // When the path already carries a query after '?', the extra query is appended with '&'
        // instead of a second '?'.
        QTest::newRow("query after &")
            << u"http://h/api/"_s << u"x?k=v"_s << u"a=b"_s << u"http://h/api/x?k=v&a=b"_s;
        // A path that is already a full address, with its own scheme, is returned untouched. The
        // base is ignored and even its doubled slash is kept.
        QTest::newRow("complete address kept")
            << base << u"https://other.example//x"_s << QString() << u"https://other.example//x"_s;
    }

    void composesAddresses()
    {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QString, expected);
        QCOMPARE(query::composeAddress(base, path, query), expected);
    }
};

QTEST_GUILESS_MAIN(QueryEncodingTest)
#include "tst_query_encoding.moc"
