// List latency of qn-service over loopback HTTP: 100,000 users, each with a
// subscription and a transaction; pages of users with three joins
// (users→subscriptions, subscriptions→semesters, users→transactions): the
// first page, the last, one deep in the middle, and a first page filtered on a
// joined column.
//
// Anchor: the very statements the service runs for each request (captured
// once through QN_SERVICE_SQL_TRACE), replayed directly against the same
// database file with the service's connection settings. Requests and replays
// alternate; p50/p95 of each and the ratio of the medians are printed.
// The service keeps a list's total until the next write: the statements are
// captured with a write before each request, so that they hold the count, and
// the last line times the filtered list with a write before each request
// (outside the timing), i.e. with its total counted again.
// Beside them, the floor: the round trip of the cheapest request the service
// answers (an unknown endpoint, refused before any database work), i.e. what
// HTTP over loopback costs a request whatever it asks for.
// Requests go out on one keep-alive connection from a client that blocks on
// its socket, so that the figures are the service's: the floor is printed
// again as Qt's network access manager sees it, which puts an event loop and
// a thread of its own around every request.
// Everything is measured twice: as the scheduler places the client and the
// service, then with both on one processor. On a virtual machine, a wake-up
// from one processor to another can cost more than the service's own work,
// and whether it is paid depends on where the scheduler put each thread; the
// second pass leaves that out, so that it shows what the service itself costs.
// Targets at 100k users: page 1 p50 ≤ 1.5 ms, the last page ≤ 2.5 ms, the
// joined where ≤ 10 ms, each within 1.5× of its SQL.

#include "fixtures/qn_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <sched.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int rows = 100000;
constexpr int samples = 200;
// Rounds run before the timed ones: after its restart the service's first
// answer takes some 30 ms and the next hundred or so up to twice as long as
// the rest, while its connection and the system fill their caches.
constexpr int warmUp = 100;

struct Figures
{
    double p50 = 0, p95 = 0;
};

Figures figuresOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 95 / 100]};
}

// HTTP/1.1 on one keep-alive connection, each request answered before the
// next is sent; waits on the socket itself.
class LeanClient
{
public:
    LeanClient(const QString &baseUrl, const QString &apiKey) : m_base(baseUrl), m_key(apiKey.toUtf8()) {}

    // The answer's status with its body in *body, or -1 when none came.
    int patch(const QString &query, QByteArray *body)
    {
        if (m_socket.state() != QAbstractSocket::ConnectedState) {
            m_socket.connectToHost(m_base.host(), quint16(m_base.port()));
            if (!m_socket.waitForConnected(5000))
                return -1;
            m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        }
        const QByteArray target = (m_base.path() + query).toUtf8();
        m_socket.write("PATCH " + target + " HTTP/1.1\r\nHost: " + m_base.host().toUtf8()
                       + "\r\nX-API-KEY: " + m_key + "\r\nContent-Length: 0\r\n\r\n");
        QByteArray answer;
        qsizetype headEnd = -1;
        qsizetype length = -1;
        while (headEnd < 0 || answer.size() < headEnd + 4 + length) {
            if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(5000))
                return -1;
            answer += m_socket.readAll();
            if (headEnd < 0 && (headEnd = answer.indexOf("\r\n\r\n")) >= 0) {
                const QByteArray head = answer.left(headEnd).toLower();
                const qsizetype at = head.indexOf("\r\ncontent-length:");
                if (at < 0)
                    return -1; // every answer this benchmark asks for has a length
                length = head.mid(at + 17, head.indexOf('\r', at + 2) - at - 17).trimmed().toLongLong();
            }
        }
        *body = answer.mid(headEnd + 4, length);
        return answer.mid(9, 3).toInt();
    }

private:
    QUrl m_base;
    QByteArray m_key;
    QTcpSocket m_socket;
};

// One request; its time in ms, or a negative figure when it was not answered
// with the expected status (and, for a list, without a total).
double request(LeanClient &client, const QString &query, int expectedStatus = 200)
{
    QElapsedTimer timer;
    timer.start();
    QByteArray body;
    const int status = client.patch(query, &body);
    const qint64 ns = timer.nsecsElapsed();
    const bool ok = status == expectedStatus && (expectedStatus != 200 || body.contains("\"total\""));
    if (!ok)
        std::fprintf(stderr, "request failed with status %d\n", status);
    return ok ? double(ns) / 1e6 : -1;
}

// The same through Qt's network access manager.
double request(QNetworkAccessManager &manager, const QnServiceProcess &service, const QString &query,
               int expectedStatus = 200)
{
    QNetworkRequest request{QUrl(service.baseUrl() + query)};
    request.setRawHeader("X-API-KEY", service.apiKey().toUtf8());
    QElapsedTimer timer;
    timer.start();
    QNetworkReply *reply = manager.sendCustomRequest(request, "PATCH", QByteArray());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    const qint64 ns = timer.nsecsElapsed();
    const QByteArray body = reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = status == expectedStatus && (expectedStatus != 200 || body.contains("\"total\""));
    if (!ok)
        std::fprintf(stderr, "request failed: %s\n", qPrintable(reply->errorString()));
    reply->deleteLater();
    return ok ? double(ns) / 1e6 : -1;
}

// Puts every thread of a process on one processor.
bool pinToProcessor(qint64 pid, int processor)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);
    const QStringList threads =
        QDir(u"/proc/%1/task"_s.arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    bool ok = !threads.isEmpty();
    for (const QString &thread : threads)
        ok = sched_setaffinity(thread.toInt(), sizeof set, &set) == 0 && ok;
    return ok;
}

// The statements the service ran since the trace was last emptied.
std::vector<QByteArray> takeTrace(const QString &file)
{
    std::vector<QByteArray> statements;
    // Statements are separated by a line holding only ";;".
    QFile trace(file);
    if (trace.open(QIODevice::ReadOnly)) {
        QByteArray current;
        while (!trace.atEnd()) {
            const QByteArray line = trace.readLine();
            if (line == ";;\n") {
                // A fresh connection's settings are the replay's own already.
                if (!current.startsWith("PRAGMA"))
                    statements.push_back(current);
                current.clear();
            } else {
                current += line;
            }
        }
    }
    QFile::resize(file, 0);
    return statements;
}

// The statements run directly, each prepared afresh as the service does; ms.
double replay(sqlite3 *db, const std::vector<QByteArray> &statements)
{
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray &sql : statements) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "cannot replay: %s\n", sqlite3_errmsg(db));
            return -1;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                sqlite3_column_text(statement, c);
        }
        sqlite3_finalize(statement);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    const QString traceFile = scratch.filePath(u"sql-trace"_s);
    qputenv("QN_SERVICE_SQL_TRACE", QFile::encodeName(traceFile));

    QElapsedTimer fill;
    fill.start();
    QnServiceProcess service(QnServiceProcess::Options{false, {u"--bench-fill"_s, QString::number(rows)}});
    QString error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "cannot start qn-service: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("filled %d users, subscriptions and transactions in %.1f s\n", rows,
                double(fill.elapsed()) / 1000);

    const QString joins =
        u"joins[0][table]=subscriptions&joins[0][from]=subscriptions.userId&joins[0][to]=users.id"
        "&joins[1][table]=semesters&joins[1][from]=semesters.id"
        "&joins[1][to]=subscriptions.semester_id"
        "&joins[2][table]=transactions&joins[2][from]=transactions.student_id"
        "&joins[2][to]=users.id"_s;
    struct Case
    {
        const char *name;
        QString query;
        const char *target;
        bool afterWrite = false;
        std::vector<QByteArray> statements = {};
    };
    std::vector<Case> cases{
        {"users page 1, 3 joins", u"rest/users?per_page=20&page=1&"_s + joins, "p50 <= 1.5 ms"},
        {"users last page, 3 joins", u"rest/users?per_page=20&page=%1&"_s.arg(rows / 20) + joins,
         "p50 <= 2.5 ms"},
        {"users page 2500, 3 joins", u"rest/users?per_page=20&page=2500&"_s + joins, ""},
        {"page 1, where on joined col",
         u"rest/users?per_page=20&page=1&"_s + joins + u"&wheres[subscriptions.semester_id]=bench-sem-3"_s,
         "p50 <= 10 ms"},
        {"  the same, after a write",
         u"rest/users?per_page=20&page=1&"_s + joins + u"&wheres[subscriptions.semester_id]=bench-sem-3"_s,
         "", true},
    };
    // A commit that no listed table sees: it only makes the next list count its total again.
    int writes = 0;
    const auto write = [&] {
        return service.put(u"banners"_s, u"bench-write"_s,
                           {{"image", "written-" + std::to_string(++writes)}});
    };

    // The statements of each request, captured once; then the service runs
    // again on the same database without the trace (and without the fill,
    // which refuses a database that has records).
    bool ok = true;
    takeTrace(traceFile);
    LeanClient capturing(service.baseUrl(), service.apiKey());
    for (Case &c : cases) {
        ok = write() && ok;
        takeTrace(traceFile);
        ok = request(capturing, c.query) >= 0 && ok;
        c.statements = takeTrace(traceFile);
    }
    qunsetenv("QN_SERVICE_SQL_TRACE");
    if (!service.restart(QStringList{}, &error)) {
        std::fprintf(stderr, "cannot restart qn-service: %s\n", qPrintable(error));
        return 1;
    }

    sqlite3 *db = nullptr;
    const QByteArray database = QFile::encodeName(QDir(service.mediaDir()).filePath(u"../service.sqlite"_s));
    if (sqlite3_open_v2(database.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", database.constData());
        return 1;
    }
    // The service's own connection settings.
    sqlite3_exec(db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);

    LeanClient client(service.baseUrl(), service.apiKey());
    QNetworkAccessManager manager;
    const auto measure = [&](const char *title) {
        std::printf("%-30s %22s %22s %7s\n", title, "service p50 / p95", "its SQL p50 / p95", "ratio");
        for (const Case &c : cases) {
            std::vector<double> served, direct;
            for (int i = 0; i < samples + warmUp; ++i) {
                if (c.afterWrite)
                    ok = write() && ok;
                const double viaService = request(client, c.query);
                const double viaSql = replay(db, c.statements);
                ok = viaService >= 0 && viaSql >= 0 && ok;
                if (i >= warmUp) {
                    served.push_back(viaService);
                    direct.push_back(viaSql);
                }
            }
            const Figures s = figuresOf(served);
            const Figures d = figuresOf(direct);
            std::printf("%-30s %9.2f / %6.2f ms %9.2f / %6.2f ms %6.2fx  %s (%zu statements)\n", c.name,
                        s.p50, s.p95, d.p50, d.p95, s.p50 / d.p50, c.target, c.statements.size());
        }

        const auto floorOf = [&](const auto &ask) {
            std::vector<double> floor;
            for (int i = 0; i < samples + warmUp; ++i) {
                const double ms = ask();
                ok = ms >= 0 && ok;
                if (i >= warmUp)
                    floor.push_back(ms);
            }
            return figuresOf(floor);
        };
        const QString unknown = u"rest/no-such-endpoint"_s;
        const Figures lean = floorOf([&] { return request(client, unknown, 400); });
        const Figures qt = floorOf([&] { return request(manager, service, unknown, 400); });
        std::printf("%-30s %9.2f / %6.2f ms  (HTTP round trip of a 400 for an unknown endpoint)\n",
                    "floor: cheapest answer", lean.p50, lean.p95);
        std::printf("%-30s %9.2f / %6.2f ms  (the same through QNetworkAccessManager)\n", "", qt.p50, qt.p95);
    };

    measure("as scheduled");
    const int processor = sched_getcpu();
    if (processor < 0 || !pinToProcessor(getpid(), processor)
        || !pinToProcessor(service.processId(), processor)) {
        std::fprintf(stderr, "cannot put the client and the service on one processor\n");
        return 1;
    }
    std::printf("\n");
    measure("on one processor");
    sqlite3_close_v2(db);
    return ok ? 0 : 1;
}
