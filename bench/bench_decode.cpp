// Decoding speed of a list page: JSON text of 100 records → records (parse +
// decode, as a reply is read), for three kinds with realistic joins, beside
// its anchor, the reply parser alone on the same text. Targets: the subjects
// page under 1.5 ms, the users page under 0.5 ms.
//
// Usage: bench_decode [iterations]   (default 300 per kind)

#include "core/models/json_document.h"
#include "core/models/notification_model.h"
#include "core/models/subject.h"
#include "core/models/user_model.h"
#include "core/services/rest_operations.h"

#include <QCoreApplication>
#include <QUuid>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Shape of every generated page; the same counts are printed on the first output line.
constexpr int recordsPerPage = 100;
constexpr int chaptersPerSubject = 5;
constexpr int notesPerSubject = 5;
constexpr int subscriptionsPerUser = 3;

// Each call gives a new random id, but always 36 characters, so a page's byte size is the same
// from run to run.
std::string uuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

// Only the digits of i vary, so each description has nearly the same length.
std::string longText(int i)
{
    return "Introduction to signals and systems, part " + std::to_string(i)
        + ": convolution, Fourier series and the Laplace transform, with solved examples.";
}

// Wraps records in the pagination envelope; RestOperations::decodePage reads its "data" array, and
// the other fields are fixed.
Json page(Json data)
{
    Json envelope = Json::object();
    envelope["current_page"] = 1;
    envelope["data"] = std::move(data);
    envelope["per_page"] = recordsPerPage;
    envelope["total"] = 1000;
    return envelope;
}

// Every subject embeds its chapters and notes, sharing its id and semester id, so 100 subjects
// carry 500 chapters and 500 notes in one page.
std::string subjectsPage(int count)
{
    Json data = Json::array();
    for (int s = 0; s < count; ++s) {
        const std::string subjectId = uuid();
        const std::string semesterId = uuid();
        Json chapters = Json::array();
        for (int c = 0; c < chaptersPerSubject; ++c) {
            // Only the first chapter of each subject has is_free set to 1.
            chapters.push_back({{"id", uuid()},
                                {"name", "Chapter " + std::to_string(c)},
                                {"description", longText(c)},
                                {"image", "https://media.example/uploads/" + uuid() + ".png"},
                                {"subject_id", subjectId},
                                {"semester_id", semesterId},
                                {"video_link", "https://media.example/uploads/" + uuid() + ".mp4"},
                                {"is_free", c == 0 ? 1 : 0},
                                {"created_at", "2024-05-01T10:00:00.000000Z"}});
        }
        Json notes = Json::array();
        for (int n = 0; n < notesPerSubject; ++n) {
            // is_mcq alternates 0, 1, 0, 1, 0 through n % 2.
            notes.push_back({{"id", uuid()},
                             {"pdf_link", "https://media.example/files/" + uuid() + ".pdf"},
                             {"chapter_id", uuid()},
                             {"subject_id", subjectId},
                             {"description", "Unit " + std::to_string(n) + " notes"},
                             {"semester_id", semesterId},
                             {"share", 1},
                             {"is_mcq", n % 2}});
        }
        data.push_back({{"id", subjectId},
                        {"name", "Subject " + std::to_string(s)},
                        {"image", "https://media.example/s.png"},
                        {"description", longText(s)},
                        {"semester_id", semesterId},
                        {"chapters", std::move(chapters)},
                        {"notes", std::move(notes)}});
    }
    return page(std::move(data)).dump();
}

std::string usersPage()
{
    Json data = Json::array();
    for (int u = 0; u < recordsPerPage; ++u) {
        const std::string uid = uuid();
        Json subscriptions = Json::array();
        for (int s = 0; s < subscriptionsPerUser; ++s) {
            // Times are offset by s, so the three subscriptions of a user differ.
            subscriptions.push_back({{"id", "pay_" + uuid()},
                                     {"userId", uid},
                                     {"time", 1717171717171LL + s},
                                     {"expiryTime", 1724947717171LL + s},
                                     {"semester_id", uuid()}});
        }
        // The 10000 + u suffix keeps every phone the same length: u = 0 gives "...10000" and u =
        // 99 gives "...10099".
        data.push_back({{"id", uid},
                        {"name", "Student " + std::to_string(u)},
                        {"phone", "+9198765" + std::to_string(10000 + u)},
                        {"type", "user"},
                        {"class", "B.Tech"},
                        {"university", "State Technical University"},
                        {"collage", "Government Engineering College"},
                        {"city", "Computer Science"},
                        {"email", "student" + std::to_string(u) + "@example.org"},
                        {"is_deleted", 0},
                        {"is_admin", 0},
                        {"created_at", "2024-01-01T10:00:00.000000Z"},
                        {"updated_at", "2024-05-01T10:00:00.000"},
                        {"device_id", uuid()},
                        {"token", ""},
                        {"subscriptions", std::move(subscriptions)}});
    }
    return page(std::move(data)).dump();
}

std::string notificationsPage()
{
    Json data = Json::array();
    for (int n = 0; n < recordsPerPage; ++n) {
        // The body joins two descriptions, and "data" is itself a JSON-encoded string, not an
        // object.
        data.push_back({{"id", uuid()},
                        {"title", "Exam schedule " + std::to_string(n)},
                        {"body", longText(n) + " " + longText(n + 1)},
                        {"image", "https://media.example/uploads/" + uuid() + ".jpg"},
                        {"receiver", ""},
                        {"type", "campaign"},
                        {"data", R"({"route":"home","semester_id":")" + uuid() + R"("})"},
                        {"created_at", "2024-09-05T10:00:00.000000Z"}});
    }
    return page(std::move(data)).dump();
}

// As a list reply is read: its text parsed, then its page decoded in place.
template<typename T>
QList<T> decodePage(const QByteArray &text)
{
    Result<ResponseBody> body = ResponseBody::parse(text);
    // A reply that does not parse yields an empty list, which the check in run turns into an exit.
    if (!body)
        return {};
    QList<T> records;
    // The callback captures records by reference and reserves from the data array's size before
    // filling it.
    RestOperations::decodePage(body.value(), [&records](JsonView data) {
        records.reserve(static_cast<qsizetype>(data.size()));
        for (const JsonView element : data)
            records.append(T::fromJson(element));
    });
    return records;
}

struct Figures
{
    double mean = 0;
    double median = 0;
    double p95 = 0;
    double min = 0;
};

// The samples are taken by value and sorted. The median is the element at size/2, and p95 is the
// element at size*95/100; for 300 samples these are indices 150 and 285. There is always at least
// one sample because iterations is at least 1.
Figures figures(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size()), ms[ms.size() / 2],
            ms[ms.size() * 95 / 100], ms.front()};
}

template<typename T>
void run(const char *name, const std::string &page, int iterations, int records = recordsPerPage)
{
    using Clock = std::chrono::steady_clock;
    using Ms = std::chrono::duration<double, std::milli>;
    // The conversion to QByteArray happens once, outside all timings.
    const QByteArray text = QByteArray::fromStdString(page);
    // Warm-up, and a check that the page decodes whole.
    for (int i = 0; i < 10; ++i) {
        // Ten untimed decodes warm caches and the allocator and prove every record decodes; any
        // shortfall ends the run with status 1.
        if (decodePage<T>(text).size() != records) {
            std::fprintf(stderr, "%s: page did not decode whole\n", name);
            std::exit(1);
        }
    }
    // Alternating: the whole page as a reply is read, the parser alone on the
    // same text (the anchor), and the former reading through Json for reference.
    std::vector<double> whole, parseOnly, viaJson;
    // sink adds up every result size and is printed, so none of the timed work goes unused.
    qsizetype sink = 0;
    // All three measurements run in each iteration, so drift in machine load falls on them alike.
    for (int i = 0; i < iterations; ++i) {
        auto start = Clock::now();
        sink += decodePage<T>(text).size();
        whole.push_back(Ms(Clock::now() - start).count());

        start = Clock::now();
        // The anchor is parsing only, with no records built.
        const Result<JsonDocument> parsed = JsonDocument::parse(text);
        parseOnly.push_back(Ms(Clock::now() - start).count());
        sink += parsed ? static_cast<qsizetype>(parsed.value().root().size()) : 0;

        start = Clock::now();
        // This reference path parses the std::string into Json and decodes each element of "data"
        // from it.
        const Json body = Json::parse(page);
        QList<T> decodedRecords;
        decodedRecords.reserve(records);
        for (const Json &element : body.at("data"))
            decodedRecords.append(T::fromJson(element));
        viaJson.push_back(Ms(Clock::now() - start).count());
        sink += decodedRecords.size();
    }
    const auto report = [&](const char *part, const Figures &f) {
        std::printf("  %-10s mean %6.3f ms  median %6.3f ms  p95 %6.3f ms  min %6.3f ms\n", part, f.mean,
                    f.median, f.p95, f.min);
    };
    std::printf("%s: %.1f KiB a page, %d pages (%lld)\n", name, static_cast<double>(text.size()) / 1024.0,
                iterations, static_cast<long long>(sink));
    const Figures decoded = figures(whole);
    const Figures anchor = figures(parseOnly);
    report("page", decoded);
    report("parse only", anchor);
    report("via Json", figures(viaJson));
    // Above 1 shows the cost of decoding over parsing; for example, medians of 1.2 ms and 0.4 ms
    // print 3.00.
    std::printf("  page / parse-only median ratio %.2f\n", decoded.median / anchor.median);
}

} // namespace

// This overload is chosen over the template run by its argument types and sets the iteration count
// for every kind.
static int run(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric or zero argument becomes 0 through atoi and is raised to 1; with no argument
    // the count is 300.
    const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;

    std::printf("page of %d records; subjects join %d chapters and %d notes, users join %d subscriptions\n",
                recordsPerPage, chaptersPerSubject, notesPerSubject, subscriptionsPerUser);
    run<Subject>("subjects", subjectsPage(recordsPerPage), iterations);
    // The subjects list itself asks for 20 a page.
    run<Subject>("subjects (20)", subjectsPage(20), iterations, 20);
    run<UserModel>("users", usersPage(), iterations);
    run<NotificationModel>("notifications", notificationsPage(), iterations);
    return 0;
}

int main(int argc, char **argv)
{
    // A figure that cannot be made must end the run with a word, not a terminate.
    try {
        return run(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
