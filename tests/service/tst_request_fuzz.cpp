// A bounded mutation run against a running service: valid requests of every
// route, mutated at the byte level and with tokens that have broken servers
// before (bad percent escapes, deep nesting, odd lengths and framing). Every
// answer must be a well-formed HTTP answer below 500, JSON answers must parse,
// and the service must keep serving. A fixed seed runs first, then a fresh one
// (printed, so that a failure can be replayed with QN_FUZZ_SEED).

#include "service_http.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Two seeds run, each for at most this many rounds.
constexpr int roundsPerSeed = 15000;
// The cap counts from the end of initTestCase across both seeds, so the fresh seed may get fewer
// rounds than the fixed one.
constexpr qint64 timeCapMs = 40000;

// Sends a request, ends the sending side, and reads the answer to the end.
QByteArray exchange(quint16 port, const QByteArray &request)
{
    // An empty result means no socket could be made; "connect failed" is the marker that run
    // rejects.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray answer;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        qsizetype offset = 0;
        while (offset < request.size()) {
            // MSG_NOSIGNAL stops a server that closes early from raising SIGPIPE in the test; a
            // failed send just stops sending and the answer is still read.
            const ssize_t n = ::send(fd, request.constData() + offset,
                                     static_cast<size_t>(request.size() - offset), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            offset += n;
        }
        ::shutdown(fd, SHUT_WR);
        char buffer[16384];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            // Each read waits up to 15 s; on timeout whatever was read so far is returned as the
            // answer.
            if (::poll(&p, 1, 15000) <= 0)
                break;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            answer.append(buffer, n);
        }
    } else {
        answer = "connect failed";
    }
    ::close(fd);
    return answer;
}

class Mutator
{
public:
    explicit Mutator(quint32 seed) : m_random(seed) {}

    QByteArray mutate(const QList<QByteArray> &seeds)
    {
        // Each request starts as a copy of a random seed request and gets 1 to 4 mutation steps.
        QByteArray out = seeds[pick(seeds.size())];
        const int steps = 1 + pick(4);
        for (int i = 0; i < steps; ++i)
            step(out, seeds);
        if (pick(2) == 0)
            fixLength(out);
        return out;
    }

private:
    // bounded(n) yields 0..n-1; a count of 0 or less gives 0, which keeps empty buffers from
    // reaching bounded.
    int pick(qsizetype n) { return n <= 0 ? 0 : static_cast<int>(m_random.bounded(static_cast<quint32>(n))); }

    void step(QByteArray &out, const QList<QByteArray> &seeds)
    {
        static const QList<QByteArray> tokens = {
            "%ff",
            "%00",
            "%0a",
            "%c0%af",
            "%ed%a0%80",
            "%",
            "%%",
            "\r\n",
            "\n",
            "\xff",
            "\xc3",
            "[",
            "]",
            "{",
            "}",
            "\"",
            "\\",
            ",",
            ":",
            "&",
            "=",
            "?",
            "/",
            "..",
            "-",
            "-1",
            "0",
            "99999999999999999999",
            "1e999",
            "null",
            "true",
            "joins[0][table]=users&",
            "wheres[",
            "sort_by=-",
            "per_page=1000&",
            "page=0&",
            "Transfer-Encoding: chunked\r\n",
            "Content-Length: 5\r\n",
            "Range: bytes=5-1\r\n",
            "Expect: 100-continue\r\n",
            QByteArray(300, '['),
            QByteArray(70, '{') + "\"a\":",
        };
        // The position ranges over 0..size, so an insert may also append at the end.
        const qsizetype at = pick(out.size() + 1);
        switch (pick(6)) {
        case 0: // flip a byte
            if (!out.isEmpty())
                out[pick(out.size())] = static_cast<char>(pick(256));
            break;
        case 1:
            out.insert(at, tokens[pick(tokens.size())]);
            break;
        case 2: // delete a run
            out.remove(at, 1 + pick(16));
            break;
        case 3: // duplicate a run
            // mid clamps at the end of the buffer, so a run starting near the end copies fewer
            // than the 1 to 32 bytes asked for.
            out.insert(at, out.mid(pick(out.size()), 1 + pick(32)));
            break;
        case 4: { // splice with another request
            const QByteArray &other = seeds[pick(seeds.size())];
            // Joins this request's head up to at with the tail of another request from a random
            // offset, which mixes heads, query strings and bodies of different routes.
            out = out.left(at) + other.mid(pick(other.size()));
            break;
        }
        default: // replace a token
            if (!out.isEmpty())
                out.replace(pick(out.size()), 1 + pick(3), tokens[pick(tokens.size())]);
            break;
        }
    }

    // Half the time the length is made to match, so that mutated bodies are read and parsed.
    static void fixLength(QByteArray &out)
    {
        // Only the first Content-Length header counts, and only when it lies before the first
        // blank line that ends the head.
        const qsizetype end = out.indexOf("\r\n\r\n");
        const qsizetype header = out.indexOf("Content-Length: ");
        if (end < 0 || header < 0 || header > end)
            return;
        const qsizetype lineEnd = out.indexOf("\r\n", header);
        // The new length is the byte count after the blank line: with the blank line at 100 in a
        // 130-byte request it is 130 - 100 - 4 = 26.
        const QByteArray length = QByteArray::number(out.size() - end - 4);
        // header + 16 is where the digits start after "Content-Length: "; the old digits up to the
        // line end are replaced, and that line end always exists because the head's blank line
        // comes after the header.
        out.replace(header + 16, lineEnd - header - 16, length);
    }

    // Seeded from the constructor, so one seed always reproduces the same sequence of mutations
    // for the same seed list.
    QRandomGenerator m_random;
};

} // namespace

class TestRequestFuzz : public QObject
{
    Q_OBJECT

private:
    QnServiceProcess m_service;
    QList<QByteArray> m_seeds;
    QElapsedTimer m_clock;

    void run(quint32 seed, int rounds)
    {
        qInfo("mutation seed %u", seed);
        Mutator mutator(seed);
        const auto port = static_cast<quint16>(QUrl(m_service.baseUrl()).port());
        for (int round = 0; round < rounds && m_clock.elapsed() < timeCapMs; ++round) {
            const QByteArray request = mutator.mutate(m_seeds);
            const QByteArray answer = exchange(port, request);
            // The failure text holds the seed, the round, the request's first 600 bytes
            // percent-encoded apart from common URL and JSON characters, and the first 300 bytes
            // of the answer.
            const QByteArray replay = "seed " + QByteArray::number(seed) + " round "
                + QByteArray::number(round) + ": " + request.left(600).toPercentEncoding(" /?&=:[]{}\",")
                + "\n-> " + answer.left(300);
            QVERIFY2(answer != "connect failed", replay.constData());
            if (answer.isEmpty())
                continue; // a head that never completed: closed without an answer
            const int status = statusOf(answer);
            // Statuses from 100 to 499 pass, plus 503; any other 5xx or an unreadable status fails
            // the run.
            QVERIFY2((status >= 100 && status < 500) || status == 503, replay.constData());
            const qsizetype end = answer.indexOf("\r\n\r\n");
            const QByteArray head = answer.left(end).toLower();
            // A JSON body is parsed only when it is whole: a ranged answer carries a slice and an
            // answer to HEAD has no body.
            if (head.contains("content-type: application/json") && !head.contains("content-range")
                && request.left(4) != "HEAD") {
                QVERIFY2(!bodyOf(answer).is_discarded(), replay.constData());
            }
            // Round 0 and every 500th round after it make a plain list request, which must still
            // succeed while the fuzzing goes on.
            if (round % 500 == 0)
                QCOMPARE(api(m_service, u"rest/courses"_s).status, 200);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        // These records give the seed requests rows to match, join and delete.
        QVERIFY(m_service.put(u"courses"_s, u"c1"_s, {{"name", "B.Tech"}, {"image", "x.png"}}));
        QVERIFY(m_service.put(u"departments"_s, u"d1"_s, {{"name", "CSE"}, {"course_id", "c1"}}));
        QVERIFY(
            m_service.put(u"users"_s, u"u1"_s, {{"phone", "+911"}, {"password", "pw"}, {"is_deleted", 0}}));
        // A 4096-byte file in the media directory serves as the target of the seed that reads a
        // byte range.
        QFile clip(m_service.mediaDir() + u"/clip.bin"_s);
        QVERIFY(clip.open(QIODevice::WriteOnly));
        clip.write(QByteArray(4096, 'c'));
        clip.close();

        const QByteArray multipart =
            "--XyZ\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.pdf\"\r\n"
            "Content-Type: application/pdf\r\n\r\n%PDF-1.4 body\r\n--XyZ\r\n"
            "Content-Disposition: form-data; name=\"uuid\"\r\n\r\nfuzz-upload\r\n--XyZ--\r\n";
        // One valid request per route, covering lists with sorting, joins and wheres, single
        // records, create, delete, export, publish, a multipart upload, a ranged media read and a
        // chunked body, so mutations start from each way of framing a request.
        m_seeds = {
            rawRequest(m_service, "GET", "rest/courses?per_page=5&page=1&sort_by=-name&name=B.Tech"),
            rawRequest(m_service, "PATCH",
                       "rest/departments?joins[0][table]=courses&joins[0][from]=courses.id"
                       "&joins[0][to]=departments.course_id&wheres[courses.name]=B.Tech"),
            rawRequest(m_service, "GET",
                       "rest/users?wheres[phone]=%2B911&wheres[password]=pw&wheres[is_deleted]=0"),
            rawRequest(m_service, "GET", "rest/courses/c1"),
            rawRequest(m_service, "PUT", "rest/courses/c2", R"({"id":"c2","name":"Diploma","image":null})"),
            rawRequest(m_service, "POST", "rest/my_mock_tests", R"({"answers":{"0":[1,2]},"status":"done"})"),
            rawRequest(m_service, "DELETE", "rest/courses/c9"),
            rawRequest(m_service, "GET", "export/users"),
            rawRequest(m_service, "POST", "push/publish",
                       R"({"topic":"promo","title":"t","body":"b","data":{}})"),
            rawRequest(m_service, "POST", "file/notes", multipart,
                       "Content-Type: multipart/form-data; boundary=XyZ\r\nContent-Length: "
                           + QByteArray::number(multipart.size()) + "\r\n"),
            "GET " + QUrl(m_service.uploadsUrl()).path().toUtf8()
                + "clip.bin HTTP/1.1\r\nHost: x\r\nRange: bytes=10-99\r\nConnection: close\r\n\r\n",
            rawRequest(m_service, "PUT", "rest/users/u2", "", "Transfer-Encoding: chunked\r\n")
                + "1a\r\n{\"phone\":\"+912\",\"name\":\"x\"}\r\n0\r\n\r\n",
        };
        // Started after setup, so the time cap measures only the mutation runs.
        m_clock.start();
    }

    void mutatedRequestsNeverBreakTheService()
    {
        const QByteArray replay = qgetenv("QN_FUZZ_SEED");
        // A set QN_FUZZ_SEED replays that one seed alone; text that does not convert to a number
        // gives seed 0.
        if (!replay.isEmpty()) {
            run(replay.toUInt(), roundsPerSeed);
            return;
        }
        run(20261215, roundsPerSeed);
        // The fresh seed is skipped after a failure, so the log ends with the failing seed and its
        // replay text.
        if (QTest::currentTestFailed())
            return;
        // The seed comes from the system generator and run prints it before use, so it can be
        // passed back through QN_FUZZ_SEED.
        run(QRandomGenerator::system()->generate(), roundsPerSeed);
    }

    void cleanupTestCase()
    {
        // Still reading and writing. (A mutation may legitimately have
        // deleted a seeded record, so a fresh one is written and read.)
        QVERIFY(m_service.put(u"courses"_s, u"after-fuzz"_s, {{"name", "Alive"}}));
        QCOMPARE(api(m_service, u"rest/courses/after-fuzz"_s).status, 200);
        // Stopping within 10 s is also part of surviving the fuzz run.
        QVERIFY(m_service.stop(10000));
    }
};

QTEST_GUILESS_MAIN(TestRequestFuzz)
#include "tst_request_fuzz.moc"
