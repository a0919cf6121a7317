// The reply parser and the view decoders read through: what text it refuses
// (each with a reason, never a crash), and that a parsed tree reads exactly as
// a Json parsed from the same text does.

#include "core/models/json_document.h"
#include "core/models/json_view.h"
#include "core/services/response_body.h"

#include <QTest>

#include <optional>
#include <string>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

QString fromStd(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Every way the view can be read, compared between the two trees; empty when
// they read alike, else where they part.
QString difference(JsonView parsed, JsonView json, const QString &path = u"$"_s)
{
    // Every mismatch names the path reached so far. Array elements add "[index]" and members add
    // ".key", so a report reads like "$[2].a: boolean differs".
    const auto differ = [&path](const QString &what) { return path + u": "_s + what; };
    // Wrapping one side in std::string_view makes this compare the characters of the two names,
    // not the pointers.
    if (std::string_view(parsed.type_name()) != json.type_name())
        return differ(u"type %1, expected %2"_s.arg(QLatin1StringView(parsed.type_name()),
                                                    QLatin1StringView(json.type_name())));
    // Each row pairs one predicate from both trees. Any row whose two entries disagree ends the
    // comparison, so a value one tree takes as an unsigned integer and the other as a float fails
    // here, before any value is read.
    const bool flags[][2] = {{parsed.is_null(), json.is_null()},
                             {parsed.is_object(), json.is_object()},
                             {parsed.is_array(), json.is_array()},
                             {parsed.is_string(), json.is_string()},
                             {parsed.is_boolean(), json.is_boolean()},
                             {parsed.is_number(), json.is_number()},
                             {parsed.is_number_integer(), json.is_number_integer()},
                             {parsed.is_number_unsigned(), json.is_number_unsigned()},
                             {parsed.is_number_float(), json.is_number_float()}};
    for (const auto &flag : flags) {
        if (flag[0] != flag[1])
            return differ(u"kind of number or value differs"_s);
    }
    // An object's size counts each repeat of a key; its members are compared below.
    if (!parsed.is_object() && parsed.size() != json.size())
        return differ(u"size %1, expected %2"_s.arg(parsed.size()).arg(json.size()));
    // All three getters must agree. A number that matches as a double but not in one of the
    // integer widths, or the reverse, is still caught.
    if (parsed.is_number()) {
        if (parsed.get<qint64>() != json.get<qint64>() || parsed.get<quint64>() != json.get<quint64>()
            || parsed.get<double>() != json.get<double>())
            return differ(u"number %1, expected %2"_s.arg(fromStd(parsed.dump()), fromStd(json.dump())));
    }
    if (parsed.is_boolean() && parsed.get<bool>() != json.get<bool>())
        return differ(u"boolean differs"_s);
    // The texts are compared as byte views, so bytes after an embedded NUL count too.
    if (parsed.is_string() && parsed.string() != json.string())
        return differ(
            u"text \"%1\", expected \"%2\""_s.arg(fromStd(parsed.string()), fromStd(json.string())));
    if (parsed.is_array()) {
        // Walks the two arrays in step, with one iterator into the expected tree. The index only
        // builds the path, e.g. "$[0][3]".
        auto other = json.begin();
        std::size_t index = 0;
        for (const JsonView element : parsed) {
            // The expected iterator runs out first when the parsed array is longer.
            if (other == json.end())
                return differ(u"more elements than expected"_s);
            if (QString d = difference(element, *other, path + u"[%1]"_s.arg(index)); !d.isEmpty())
                return d;
            ++other;
            ++index;
        }
        // Expected elements left after the loop mean the parsed array is shorter.
        if (other != json.end())
            return differ(u"fewer elements than expected"_s);
    }
    if (parsed.is_object()) {
        // Members come from a Json copy of the expected view. Each key is then looked up in the
        // parsed tree, so after a repeated key, find must return the value the expected tree kept.
        const Json members = json.toJson();
        for (const auto &[key, value] : members.items()) {
            const std::optional<JsonView> member = parsed.find(key);
            if (!member)
                return differ(u"no member %1"_s.arg(fromStd(key)));
            if (QString d = difference(*member, value, path + u"."_s + fromStd(key)); !d.isEmpty())
                return d;
        }
        // A lookup of a key that is absent must give an empty optional, not some other member.
        if (parsed.find("no such member"))
            return differ(u"finds a member that is not there"_s);
    }
    // Both subtrees are also copied out and serialised. Any difference the earlier checks did not
    // reach still shows, and the dumped texts are printed for the report.
    if (parsed.toJson() != json.toJson() || parsed.dump() != json.dump())
        return differ(u"copied as %1, expected %2"_s.arg(fromStd(parsed.dump()), fromStd(json.dump())));
    return {};
}

// Gives depth '[' followed by depth ']'. For example, nested(3) is "[[[]]]", which is three levels
// with an empty array innermost.
QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

} // namespace

class JsonDocumentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows here are texts both parsers accept. readsAsJsonDoes then checks every reading of the
    // two trees against each other.
    void readsAsJsonDoes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("scalars at the root") << QByteArray(R"([null, true, false, "", "x", 0, 7])");
        // The first two values are the signed 64-bit extremes. The next two only fit unsigned, the
        // second being the unsigned maximum. -1 checks a small negative.
        QTest::newRow("integer limits") << QByteArray(
            "[9223372036854775807, -9223372036854775808, 9223372036854775808, 18446744073709551615, -1]");
        // 1.5e-400 is below the smallest double, and -0.0 carries a sign. Both trees must read
        // each the same way.
        QTest::newRow("reals") << QByteArray("[1.5, -0.0, 1e2, 1E-2, 2.5e+3, 1.5e-400, 0.1]");
        QTest::newRow("text and escapes") << QByteArray("[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\", "
                                                        R"("\u00e9\u20ac\ud83d\ude00", "é€😀", "a\u0000b"])");
        QTest::newRow("members in document order") << QByteArray(R"({"z":1,"a":{"y":[],"b":{}},"m":null})");
        QTest::newRow("a repeated key keeps its last value")
            << QByteArray(R"({"a":1,"b":2,"a":{"c":3},"b":[4]})");
        QTest::newRow("nesting") << QByteArray(R"([[[[{"a":[[{"b":[1,[2,[3]]]}]]}]]]])");
        QTest::newRow("whitespace around") << QByteArray(" \t\r\n{ \"a\" : [ 1 , 2 ] }\n ");
        QTest::newRow("a bare number") << QByteArray("42");
        QTest::newRow("a bare string") << QByteArray(R"("text")");
        QTest::newRow("null") << QByteArray("null");
    }
    void readsAsJsonDoes()
    {
        QFETCH(QByteArray, text);
        // The message from error() is printed if the project parser refuses a text that should be
        // read.
        const Result<JsonDocument> parsed = JsonDocument::parse(text);
        QVERIFY2(parsed, qPrintable(parsed.error()));
        // The reference tree, parsed from the same bytes.
        const Json json = Json::parse(text.toStdString());
        // An empty result means every reading agreed. Otherwise the path and the difference are
        // printed.
        const QString mismatch = difference(parsed.value().root(), json);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    void keepsNulInsideText()
    {
        // The raw string hands the parser the six-character escape, not a real NUL.
        const Result<JsonDocument> parsed = JsonDocument::parse(R"({"a":"x\u0000y"})");
        QVERIFY(parsed);
        // The expected view is built with an explicit length of 3, because a view of the literal
        // alone would stop at the NUL.
        QCOMPARE(parsed.value().root().find("a")->string(), std::string_view("x\0y", 3));
    }

    void skipsALeadingByteOrderMark()
    {
        // The three bytes before the brace are the byte-order mark the test name refers to. The
        // member must still read as 1 after them.
        const Result<JsonDocument> parsed = JsonDocument::parse("\xEF\xBB\xBF{\"a\":1}");
        QVERIFY2(parsed, qPrintable(parsed.error()));
        QCOMPARE(parsed.value().root().find("a")->get<qint64>(), 1);
        // Only at the start: anywhere else it is a stray character.
        QVERIFY(!JsonDocument::parse("{\"a\":1}\xEF\xBB\xBF"));
    }

    // Every row must be refused with a non-empty error. The rows far past the depth limit check
    // that very deep or unclosed input is turned away with a reason.
    void refusesWithAReason_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("only a byte-order mark") << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("only whitespace") << QByteArray(" \n ");
        QTest::newRow("cut short") << QByteArray(R"({"data":[{"id":"a"},)");
        QTest::newRow("open string") << QByteArray("{\"a\":\"b");
        QTest::newRow("trailing comma") << QByteArray("[1,2,]");
        QTest::newRow("two documents") << QByteArray("{}{}");
        QTest::newRow("trailing text") << QByteArray("{} x");
        // The explicit size of 3 keeps the NUL in the input; the literal alone would end before
        // it.
        QTest::newRow("trailing NUL") << QByteArray("{}\0", 3);
        // Size 7 keeps the raw NUL between a and b inside the string.
        QTest::newRow("NUL in text") << QByteArray("[\"a\0b\"]", 7);
        // A raw tab, not an escaped one, inside the string.
        QTest::newRow("control character in text") << QByteArray("[\"a\tb\"]");
        QTest::newRow("single quotes") << QByteArray("['a']");
        QTest::newRow("comment") << QByteArray("[1 /* one */]");
        QTest::newRow("bare key") << QByteArray("{a:1}");
        QTest::newRow("NaN") << QByteArray("[NaN]");
        QTest::newRow("leading zero") << QByteArray("[01]");
        QTest::newRow("misspelt literal") << QByteArray("[nul]");
        QTest::newRow("invalid UTF-8") << QByteArray("[\"a\xff\"]");
        QTest::newRow("overlong UTF-8") << QByteArray("[\"\xc0\xaf\"]");
        QTest::newRow("surrogate in UTF-8") << QByteArray("[\"\xed\xa0\x80\"]");
        QTest::newRow("cut UTF-8 sequence") << QByteArray("[\"\xe2\x82\"]");
        QTest::newRow("lone high surrogate escape") << QByteArray(R"(["\ud83d"])");
        QTest::newRow("lone low surrogate escape") << QByteArray(R"(["\ude00"])");
        QTest::newRow("bad escape") << QByteArray(R"(["\x41"])");
        // 1e400 is beyond the largest double.
        QTest::newRow("number beyond a double") << QByteArray("[1e400]");
        // One past the unsigned 64-bit maximum. The next row is one below the signed minimum.
        QTest::newRow("integer beyond 64 bits") << QByteArray("[18446744073709551616]");
        QTest::newRow("negative integer beyond 64 bits") << QByteArray("[-9223372036854775809]");
        // One level deeper than the 1024 that nestingUpToTheLimitIsRead shows are accepted.
        QTest::newRow("nesting beyond the limit") << nested(1025);
        QTest::newRow("nesting a hundred thousand deep") << nested(100'000);
        // Builds {"a":{"a":...1}} with 100000 objects, each closed by its own brace.
        QTest::newRow("objects nested a hundred thousand deep")
            << QByteArray("{\"a\":").repeated(100'000) + "1" + QByteArray(100'000, '}');
        // Only opening brackets, never closed.
        QTest::newRow("unclosed nesting a million deep") << QByteArray(1'000'000, '[');
    }
    void refusesWithAReason()
    {
        QFETCH(QByteArray, text);
        const Result<JsonDocument> parsed = JsonDocument::parse(text);
        // Both checks matter: the text must be refused, and the refusal must say why.
        QVERIFY(!parsed);
        QVERIFY(!parsed.error().isEmpty());
    }

    void nestingUpToTheLimitIsRead()
    {
        // nested(1024) is exactly at the limit, so it must be read.
        const Result<JsonDocument> parsed = JsonDocument::parse(nested(1024));
        QVERIFY2(parsed, qPrintable(parsed.error()));
        JsonView level = parsed.value().root();
        int depth = 1;
        // Steps into the only element while a level has exactly one. The innermost empty array has
        // size 0 and stops the loop, so depth counts levels. For nested(2): the root has one
        // element, so depth becomes 2 at the inner array, whose size is 0.
        for (; level.size() == 1; ++depth)
            level = *level.begin();
        QCOMPARE(depth, 1024);
    }

    // What the parser refuses but Json reads, a reply's body still reads
    // through Json, as it always has: one odd member must not cost the page.
    void bodiesTheParserRefusesFallBackToJson_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        // The size is one past the unsigned 64-bit maximum. The expected dump is that value as a
        // double, which shows the fallback kept it as a number.
        QTest::newRow("integer beyond 64 bits") << QByteArray(R"({"id":"a","size":18446744073709551616})")
                                                << QByteArray("1.8446744073709552e+19");
        // Twice the parser's limit: deep enough to be refused, shallow enough
        // for Json's recursive writer to fit the stack of an instrumented build.
        QTest::newRow("deep nesting") << QByteArray("{\"size\":" + nested(2048) + "}") << nested(2048);
    }
    void bodiesTheParserRefusesFallBackToJson()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        // Confirms the project parser refuses the text, so the success below comes from the
        // fallback.
        QVERIFY(!JsonDocument::parse(text));
        const Result<ResponseBody> body = ResponseBody::parse(text);
        QVERIFY2(body, qPrintable(body.error()));
        // Dumping the "size" member shows how the fallback tree holds it: a double for the big
        // integer, the whole bracket run for the deep nesting.
        QCOMPARE(QByteArray::fromStdString(body.value().view().find("size")->dump()), expected);
    }

    // Views read a tree shared by every copy of its document.
    void copiesShareTheTree()
    {
        // Declared outside the block, so the Result that produced the copy is destroyed before the
        // copy is read.
        std::optional<JsonDocument> copy;
        {
            const Result<JsonDocument> parsed = JsonDocument::parse(R"({"data":[{"id":"a"},{"id":"b"}]})");
            QVERIFY(parsed);
            copy = parsed.value();
        }
        // Another reply parsed meanwhile (the parser is reused) leaves it be.
        QVERIFY(JsonDocument::parse(R"({"data":[{"id":"c"}]})"));
        QStringList ids;
        const std::optional<JsonView> data = copy->root().find("data");
        QVERIFY(data);
        for (const JsonView record : *data)
            ids << fromStd(record.find("id")->string());
        QCOMPARE(ids, (QStringList{u"a"_s, u"b"_s}));
    }

    // A reply larger than the parser keeps buffers for, then small ones, on
    // this thread and another: each parser starts afresh and reads them all.
    void outsizedRepliesOnAnyThread()
    {
        // 40000 records dump to well over a megabyte, checked below against 1 << 20 bytes.
        Json big = Json::array();
        for (int i = 0; i < 40'000; ++i)
            big.push_back({{"id", i}, {"name", "Subject " + std::to_string(i)}});
        const QByteArray bigText = QByteArray::fromStdString(big.dump());
        QVERIFY(bigText.size() > 1 << 20);

        const auto readAll = [&bigText]() -> QString {
            // Small, big, then small again. The last text checks that a parser which has just
            // handled the big reply still reads a small one correctly.
            for (const QByteArray &text : {QByteArray("[1,2,3]"), bigText, QByteArray(R"({"a":[true]})")}) {
                const Result<JsonDocument> parsed = JsonDocument::parse(text);
                if (!parsed)
                    return parsed.error();
                QString mismatch = difference(parsed.value().root(), Json::parse(text.toStdString()));
                if (!mismatch.isEmpty())
                    return mismatch;
            }
            return {};
        };
        // Starts non-empty so the check fails if the thread never assigned it.
        QString elsewhere = u"not run"_s;
        // The two readAll calls run at the same time, one on each thread. elsewhere is only read
        // after the join.
        std::thread other([&] { elsewhere = readAll(); });
        const QString here = readAll();
        other.join();
        QVERIFY2(here.isEmpty(), qPrintable(here));
        QVERIFY2(elsewhere.isEmpty(), qPrintable(elsewhere));
    }

    // Iterating anything but an array yields nothing, in either tree.
    void onlyArraysIterate_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("object") << QByteArray(R"({"a":1,"b":2})");
        QTest::newRow("string") << QByteArray(R"("ab")");
        QTest::newRow("number") << QByteArray("12");
        QTest::newRow("null") << QByteArray("null");
    }
    void onlyArraysIterate()
    {
        QFETCH(QByteArray, text);
        const Result<JsonDocument> parsed = JsonDocument::parse(text);
        QVERIFY(parsed);
        const Json json = Json::parse(text.toStdString());
        // The same check runs on the parsed view and on a view over the Json tree. Both must have
        // begin equal to end for non-arrays.
        for (const JsonView view : {parsed.value().root(), JsonView(json)})
            QVERIFY(view.begin() == view.end());
    }
};

QTEST_GUILESS_MAIN(JsonDocumentTest)
#include "tst_json_document.moc"
