// Every decoder of what the service sends (each record kind, the page and its
// links, the download index) against a bounded run of mutated documents: a
// member of every other JSON type, huge and negative numbers, text that looks
// like JSON, nesting, members removed, non-objects. A decoder may refuse a
// document only with DecodeError; anything else escaping, or a crash, is a
// fault. A record that decodes must also re-encode into something its own
// decoder accepts. Every decoder reads the same from a Json and from the
// tree a reply's text is parsed into.
//
// The run is reproducible (fixed seed) and bounded by a time budget, so a
// slow machine runs fewer cases rather than a longer suite.

#include "core/log.h"
#include "core/models/app_banner.h"
#include "core/models/chapter.h"
#include "core/models/config_model.h"
#include "core/models/course.h"
#include "core/models/department.h"
#include "core/models/download_model.h"
#include "core/models/live_class.h"
#include "core/models/mock_test.h"
#include "core/models/my_mock_test.h"
#include "core/models/note.h"
#include "core/models/notification_model.h"
#include "core/models/q_transaction.h"
#include "core/models/quiz_question.h"
#include "core/models/semester.h"
#include "core/models/subject.h"
#include "core/models/subscription.h"
#include "core/models/user_model.h"
#include "core/services/response_body.h"
#include "core/services/rest_envelopes.h"
#include "core/services/rest_operations.h"

#include <QElapsedTimer>
#include <QTest>

#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// How one decoder is run: throws what the decoder throws.
struct Decoder
{
    // The name identifies the decoder in every failure message.
    const char *name;
    // Refusing a document means throwing DecodeError. runOne reports any other exception as a
    // fault.
    std::function<void(const ResponseBody &)> decode;
    Json seed; // a document the decoder accepts
};

// The two accepted ways out of a decoder, tallied per decoder in onlyDecodeErrorsEscape.
enum class Outcome { Decoded, Refused };

template<typename T>
Decoder recordDecoder(const char *name, Json seed)
{
    // Decodes once, then re-encodes the record and decodes it again.
    return Decoder{name,
                   [](const ResponseBody &body) {
                       // A DecodeError here propagates unchanged and counts as an ordinary refusal
                       // of the mutated document.
                       const T record = T::fromJson(body.view());
                       // What a record writes, its own decoder reads back.
                       try {
                           T::fromJson(record.toJson());
                       } catch (const DecodeError &e) {
                           // A refusal in the round trip becomes a logic_error, so runOne reports
                           // it as an escape instead of accepting it as a refusal.
                           throw std::logic_error(std::string("its own encoding is refused: ") + e.what());
                       }
                   },
                   std::move(seed)};
}

// A record kind's members as its encoder writes them for a bare record with an id.
template<typename T>
Json seedOf(Json extra = Json::object())
{
    // Starts from a bare id plus the caller's members, then takes whatever T's encoder writes for
    // that. The caller's members are written again on top, so nested children stand exactly as
    // given here.
    Json seed = Json::object();
    seed["id"] = "7d0b6b6e-4a1c-4c55-9d43-0c1f0d1c2e3f";
    for (auto &[key, value] : extra.items())
        seed[key] = value;
    try {
        Json encoded = T::fromJson(seed).toJson();
        for (auto &[key, value] : extra.items())
            encoded[key] = value;
        return encoded;
    } catch (const std::exception &) {
        // If T refuses or throws on the bare seed, the hand-made object is returned. seedsDecode
        // then names any decoder that refuses its own seed.
        return seed;
    }
}

// Generates mutated documents from a fixed-seed mt19937, so a given seed always yields the same
// sequence. value builds new values, mutate edits objects, and the stored seeds let one decoder's
// document be spliced into another's.
class Mutator
{
public:
    explicit Mutator(std::uint32_t seed) : m_random(seed) {}

    // Callers must pass n > 0, and each call site checks for emptiness first. The result lies in
    // [0, n).
    std::size_t below(std::size_t n)
    {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random);
    }

    Json value(int depth)
    {
        // Edge cases for decoders: integer extremes including the unsigned maximum, doubles near
        // the limits, strings that look like numbers, lists or broken JSON, malformed timestamps,
        // a lone NUL byte, a 4096-character string and path-like text.
        static const std::vector<Json> scalars = {nullptr,
                                                  true,
                                                  false,
                                                  0,
                                                  1,
                                                  -1,
                                                  2,
                                                  std::numeric_limits<std::int64_t>::max(),
                                                  std::numeric_limits<std::int64_t>::min(),
                                                  std::numeric_limits<std::uint64_t>::max(),
                                                  0.5,
                                                  -1e308,
                                                  1e308,
                                                  "",
                                                  " ",
                                                  "0",
                                                  "1",
                                                  "-3",
                                                  "12.50",
                                                  "1e999",
                                                  "abc",
                                                  "null",
                                                  "[]",
                                                  "{}",
                                                  "[1,2",
                                                  "{\"a\":",
                                                  "[\"x\",null,3,{\"b\":1}]",
                                                  "{\"k\":[1,{\"z\":null}]}",
                                                  "1,2,,x",
                                                  ",,,",
                                                  " 4 , 5 ",
                                                  "2024-05-01T10:00:00",
                                                  "2024-13-45T99:99:99.999999Z",
                                                  "9999-12-31T23:59:59Z",
                                                  "0000-00-00",
                                                  "\xef\xbf\xbd",
                                                  "\u00e9\u65e5",
                                                  std::string(1, '\0'),
                                                  std::string(4096, 'x'),
                                                  "https://h/a.pdf",
                                                  "../../etc/passwd",
                                                  "other",
                                                  "campaign",
                                                  "[\"a\",\"b\"]"};
        // At depth 0 only scalars are possible, which ends the recursion. With the table's 44
        // entries, picks 44, 45 and 46 give an array, a spliced seed and an object respectively.
        const std::size_t pick = below(depth > 0 ? scalars.size() + 3 : scalars.size());
        if (pick < scalars.size())
            return scalars[pick];
        if (pick == scalars.size()) {
            Json list = Json::array();
            // Arrays hold zero to three elements, each built one level shallower.
            for (std::size_t i = below(4); i > 0; --i)
                list.push_back(value(depth - 1));
            return list;
        }
        // Splices a mutated copy of a random seed, possibly another decoder's. With no seeds
        // stored, control falls through to building an object.
        if (pick == scalars.size() + 1 && !m_seeds.empty())
            return mutate(m_seeds[below(m_seeds.size())], depth - 1);
        Json object = Json::object();
        // Up to three members, with keys drawn from the key table. A repeated key overwrites, so
        // the object may end up with fewer members.
        for (std::size_t i = below(4); i > 0; --i)
            object[key()] = value(depth - 1);
        return object;
    }

    // One to four changes to a copy of the document; now and then the whole
    // document is replaced.
    Json mutate(Json document, int depth)
    {
        // In one round out of 40, the whole document is replaced by a fresh value, which need not
        // be an object.
        if (below(40) == 0)
            return value(depth);
        for (std::size_t changes = 1 + below(4); changes > 0; --changes) {
            // An array or scalar, whether the seed itself or a result of an earlier change, is
            // replaced by an empty object, so every edit works on members.
            if (!document.is_object())
                document = Json::object();
            if (document.empty()) {
                document[key()] = value(depth);
                continue;
            }
            auto it = document.begin();
            std::advance(it, static_cast<std::ptrdiff_t>(below(document.size())));
            // Case 0 removes the member. Case 1 edits a nested object or array in place, and
            // otherwise falls through. Cases 2 to 4 replace the member with a new value.
            switch (below(5)) {
            case 0:
                // The erased iterator is not used again, because each later change takes a fresh
                // begin().
                document.erase(it);
                break;
            case 1:
                if (it->is_object() || it->is_array()) {
                    *it = mutateNested(*it, depth - 1);
                    break;
                }
                [[fallthrough]];
            default:
                *it = value(depth);
                break;
            }
        }
        return document;
    }

    void addSeed(const Json &seed) { m_seeds.push_back(seed); }

private:
    // Objects get a full mutate. Arrays get an appended element when empty or in one case of
    // three. Otherwise one element is changed: an object element is mutated, and any other element
    // is replaced.
    Json mutateNested(Json nested, int depth)
    {
        if (nested.is_object())
            return mutate(std::move(nested), depth);
        if (nested.empty() || below(3) == 0) {
            nested.push_back(value(depth));
            return nested;
        }
        Json &element = nested[below(nested.size())];
        element = element.is_object() ? mutate(element, depth) : value(depth);
        return nested;
    }

    std::string key()
    {
        // The keys are ones the decoders read, such as data, links and current_page, so inserted
        // members often hit real fields. "x" stands for an unknown member.
        static const std::vector<std::string> keys = {"id",      "data",       "message", "name",
                                                      "url",     "links",      "total",   "current_page",
                                                      "is_free", "expiryTime", "options", "x"};
        return keys[below(keys.size())];
    }

    std::mt19937 m_random;
    std::vector<Json> m_seeds;
};

std::vector<Decoder> decoders()
{
    // Each seed is built once and used both as its own decoder's seed and as a nested child, so
    // mutations of parents reach child decoders.
    const Json chapter = seedOf<Chapter>();
    const Json note = seedOf<Note>();
    const Json subscription = seedOf<Subscription>();
    const Json semester = seedOf<Semester>();
    // A hand-built page: two subjects, one link, and paging members including a null next-page
    // link.
    Json page = Json::object();
    page["current_page"] = 1;
    page["data"] = Json::array({seedOf<Subject>(), seedOf<Subject>()});
    page["links"] = Json::array({Json{{"url", nullptr}, {"label", "1"}, {"active", true}}});
    page["total"] = 2;
    page["per_page"] = 20;
    page["next_page_url"] = nullptr;

    return {
        recordDecoder<Course>("Course",
                              seedOf<Course>(Json{{"departments", Json::array({seedOf<Department>()})}})),
        recordDecoder<Department>("Department",
                                  seedOf<Department>(Json{{"semesters", Json::array({semester})}})),
        recordDecoder<Semester>("Semester", semester),
        recordDecoder<Subject>(
            "Subject",
            seedOf<Subject>(Json{{"chapters", Json::array({chapter})}, {"notes", Json::array({note})}})),
        recordDecoder<Chapter>("Chapter", chapter),
        recordDecoder<Note>("Note", note),
        recordDecoder<LiveClass>("LiveClass", seedOf<LiveClass>()),
        recordDecoder<AppBanner>("AppBanner", seedOf<AppBanner>(Json{{"image", "https://h/banner.png"}})),
        recordDecoder<MockTest>("MockTest",
                                seedOf<MockTest>(Json{{"start_time", "2024-05-01T10:00:00"},
                                                      {"end_time", "2024-05-01T11:00:00"}})),
        recordDecoder<QuizQuestion>("QuizQuestion", seedOf<QuizQuestion>()),
        recordDecoder<MyMockTest>("MyMockTest", seedOf<MyMockTest>()),
        recordDecoder<Subscription>("Subscription", subscription),
        recordDecoder<QTransaction>("QTransaction", seedOf<QTransaction>()),
        recordDecoder<UserModel>("UserModel",
                                 seedOf<UserModel>(Json{{"subscriptions", Json::array({subscription})}})),
        recordDecoder<ConfigModel>(
            "ConfigModel", seedOf<ConfigModel>(Json{{"categories", "[\"Civil\"]"}, {"departments", "null"}})),
        recordDecoder<NotificationModel>("NotificationModel",
                                         seedOf<NotificationModel>(Json{{"type", "other"}})),
        recordDecoder<DownloadModel>("DownloadModel", seedOf<DownloadModel>()),
        Decoder{"Links", [](const ResponseBody &body) { Links::fromJson(body.view()); }, page["links"][0]},
        Decoder{"Joint", [](const ResponseBody &body) { Joint::fromJson(body.view()); },
                Json{{"table", "semesters"}, {"from", "semesters.id"}, {"to", "subscriptions.semester_id"}}},
        Decoder{"page of subjects",
                [](const ResponseBody &body) {
                    // decodePage hands the data member to the callback, and each element is
                    // decoded as a Subject.
                    RestOperations::decodePage(body, [](JsonView data) {
                        for (const JsonView element : data)
                            Subject::fromJson(element);
                    });
                },
                page},
        // The index is stored as text and read back leniently: it never refuses.
        Decoder{"download index",
                [](const ResponseBody &body) {
                    // The body is written back to text first. The replace handler keeps invalid
                    // UTF-8 from the scalar table from throwing during dump.
                    DownloadModel::decodeList(
                        jsonread::toQString(body->dump(-1, ' ', false, Json::error_handler_t::replace)));
                },
                Json::array({seedOf<DownloadModel>()})},
    };
}

// Runs one document through a decoder; a failure names what escaped.
QString runOne(const Decoder &decoder, const ResponseBody &document, Outcome *outcome)
{
    // Returns an empty string for either accepted outcome and sets *outcome. For any other
    // exception it returns the message and leaves *outcome untouched.
    try {
        decoder.decode(document);
        *outcome = Outcome::Decoded;
        return {};
    } catch (const DecodeError &) {
        *outcome = Outcome::Refused;
        return {};
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"an exception that is not a std::exception"_s;
    }
}

QString excerpt(const Json &document)
{
    // Failure messages show at most 600 characters. The replace handler keeps reporting from
    // throwing on bad UTF-8.
    return jsonread::toQString(document.dump(-1, ' ', false, Json::error_handler_t::replace)).left(600);
}

// The document as a reply brings it: its text, read once into a Json and once
// into the reply parser's tree; both must decode alike. Empty when they do.
QString readsAlikeFromText(const Decoder &decoder, const Json &document)
{
    // The text form of the document, from which both trees are built.
    const std::string text = document.dump(-1, ' ', false, Json::error_handler_t::replace);
    Result<ResponseBody> parsed = ResponseBody::parse(QByteArray::fromStdString(text));
    // If the reply parser refuses text that Json produced, that itself counts as a mismatch, and
    // its error is included in the message.
    if (!parsed)
        return u": the reply parser refuses "_s + parsed.error() + u" in "_s;
    Outcome fromJson = Outcome::Refused;
    Outcome fromTree = Outcome::Refused;
    // Both paths start from Refused and are compared both on outcome and on the escape text. A
    // path that escapes leaves its outcome at Refused.
    const QString viaJson = runOne(decoder, ResponseBody(Json::parse(text)), &fromJson);
    const QString viaTree = runOne(decoder, parsed.value(), &fromTree);
    if (viaJson != viaTree || fromJson != fromTree)
        return u" reads the reply's tree otherwise than the Json of "_s;
    return {};
}

} // namespace

class TstDecoderMutation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Lenient decoders log what they skip; a quarter of a million lines help nobody.
    void initTestCase()
    {
        // Discards every log line for the run.
        Log::setSink([](LogLevel, const QString &) {});
    }
    void cleanupTestCase() { Log::setSink({}); }

    // The seeds themselves decode: a mutation run that starts from documents
    // every decoder refuses would test nothing but the first check.
    void seedsDecode()
    {
        // decoders() builds a fresh list on each call.
        for (const Decoder &decoder : decoders()) {
            Outcome outcome = Outcome::Refused;
            const QString escaped = runOne(decoder, ResponseBody(decoder.seed), &outcome);
            QVERIFY2(escaped.isEmpty(), qPrintable(QString::fromLatin1(decoder.name) + u": "_s + escaped));
            QVERIFY2(outcome == Outcome::Decoded,
                     qPrintable(QString::fromLatin1(decoder.name) + u" refuses its seed "_s
                                + excerpt(decoder.seed)));
        }
    }

    void onlyDecodeErrorsEscape()
    {
        const std::vector<Decoder> all = decoders();
        // The fixed seed repeats the same documents in the same order on every run. Only the time
        // budget decides how far the run gets.
        Mutator mutator(20240501u);
        for (const Decoder &decoder : all)
            mutator.addSeed(decoder.seed);

        // Spread over every decoder; bounded by time so the suite stays short.
        constexpr qint64 kBudgetMs = 20'000;
        constexpr int kMaxRounds = 400'000;
        QElapsedTimer clock;
        clock.start();
        std::vector<int> decoded(all.size(), 0);
        std::vector<int> refused(all.size(), 0);
        int rounds = 0;
        // The clock is read only when rounds is a multiple of 256, including round 0. The budget
        // can therefore be overrun by up to 255 rounds, but the timer is rarely queried.
        for (; rounds < kMaxRounds && (rounds % 256 != 0 || clock.elapsed() < kBudgetMs); ++rounds) {
            // Round-robin: round r uses decoder r mod count, so every decoder gets an equal share
            // of the documents.
            const std::size_t which = static_cast<std::size_t>(rounds) % all.size();
            const Decoder &decoder = all[which];
            // Each round mutates the untouched seed, so changes do not pile up from round to
            // round.
            const Json document = mutator.mutate(decoder.seed, 3);
            Outcome outcome = Outcome::Refused;
            const QString escaped = runOne(decoder, ResponseBody(document), &outcome);
            if (!escaped.isEmpty()) {
                // QFAIL ends the slot at the first escape, with the document's excerpt.
                QFAIL(qPrintable(QString::fromLatin1(decoder.name) + u" let through \""_s + escaped
                                 + u"\" for "_s + excerpt(document)));
            }
            // Every fourth round also parses the text twice and compares the results, which is the
            // costlier check.
            if (rounds % 4 == 0) {
                const QString mismatch = readsAlikeFromText(decoder, document);
                if (!mismatch.isEmpty())
                    QFAIL(qPrintable(QString::fromLatin1(decoder.name) + mismatch + excerpt(document)));
            }
            (outcome == Outcome::Decoded ? decoded : refused)[which]++;
        }
        qInfo("%d mutated documents in %lld ms", rounds, clock.elapsed());
        // Both ways out were taken for every decoder that can refuse at all:
        // the mutations reach past the first check.
        for (std::size_t i = 0; i < all.size(); ++i) {
            // Every decoder must have decoded at least one mutated document. The download index is
            // exempt from the refusal count because it never refuses.
            QVERIFY2(decoded[i] > 0, all[i].name);
            if (std::string(all[i].name) != "download index")
                QVERIFY2(refused[i] > 0, all[i].name);
        }
    }
};

QTEST_GUILESS_MAIN(TstDecoderMutation)
#include "tst_decoder_mutation.moc"
