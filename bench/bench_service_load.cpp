// qn-service under many concurrent clients over loopback: each client keeps one
// connection alive and loops on a mix of reads (a page of notes, one course)
// and writes (PUT of a note). Prints requests/s, p50 and p99 of reads and of
// writes, and the requests left unanswered, for 50 and 200 clients.
// Targets: none unanswered at 200 clients; write p99 below 100 ms.
//   bench_service_load [--seconds N]   (default 60 per client count)

#include "fixtures/qn_service.h"

#include <QCoreApplication>
#include <QUrl>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

// Clients pick note ids n0 to n499 with random() % seededNotes, the same range main seeds, so each
// request names a note that exists.
constexpr int seededNotes = 500;
constexpr int answerTimeoutMs = 10000;

// Each thread fills its own Samples without locking and adds it to the shared one under the mutex
// once its loop ends.
struct Samples
{
    std::vector<double> readsMs, writesMs;
    long unanswered = 0;
};

// One keep-alive HTTP/1.1 connection; any failure counts the request as unanswered and reconnects.
class Client
{
public:
    Client(quint16 port, std::string apiPath, std::string key)
        : m_port(port)
        , m_apiPath(std::move(apiPath))
        , m_key(std::move(key))
    {}
    ~Client() { disconnect(); }

    // Sends one request on the kept-alive socket, connecting first if no socket is open, and reads
    // one whole 2xx answer. A non-empty body adds the JSON headers; GETs send no Content-Length.
    // Returns false on a failed connect, a failed send, a 10 s silence, a non-2xx answer or a
    // closed peer.
    bool exchange(const std::string &method, const std::string &path, const std::string &body)
    {
        if (m_fd < 0 && !connect())
            return false;
        // path is appended to m_apiPath with no separator added.
        std::string request =
            method + " " + m_apiPath + path + " HTTP/1.1\r\nHost: bench\r\nX-API-KEY: " + m_key + "\r\n";
        if (!body.empty())
            request +=
                "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
        request += "\r\n" + body;
        // Disconnecting also empties m_buffer, so partial bytes from a failed answer are never
        // parsed as the start of the next one.
        if (!sendAll(request) || !readAnswer()) {
            disconnect();
            return false;
        }
        return true;
    }

private:
    bool connect()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // TCP_NODELAY sends each small request at once instead of letting Nagle's algorithm hold
        // it back, which would inflate the measured latencies.
        int yes = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(m_port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            disconnect();
            return false;
        }
        return true;
    }

    void disconnect()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_buffer.clear();
    }

    // send may write only part of the data, so it loops until every byte is out. MSG_NOSIGNAL
    // turns a send to a closed peer into an error return instead of a SIGPIPE that would end the
    // process.
    bool sendAll(const std::string &data)
    {
        std::size_t offset = 0;
        while (offset < data.size()) {
            const ssize_t n = ::send(m_fd, data.data() + offset, data.size() - offset, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            offset += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Waits up to answerTimeoutMs for data and appends one recv of at most 64 KiB to m_buffer.
    // Returns false on timeout, on error or when the peer has closed (0 bytes).
    bool fill()
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, answerTimeoutMs) <= 0)
            return false;
        char chunk[65536];
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        m_buffer.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    bool readAnswer()
    {
        std::size_t end;
        while ((end = m_buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!fill())
                return false;
        }
        const std::string head = m_buffer.substr(0, end);
        // Only a status line starting "HTTP/1.1 2" counts as answered, so 4xx, 5xx and HTTP/1.0
        // replies are counted as unanswered.
        if (head.rfind("HTTP/1.1 2", 0) != 0)
            return false;
        const auto at = head.find("Content-Length: ");
        // 16 is the length of "Content-Length: ", and stoul stops at the following "\r\n". With no
        // such header the body length is 0.
        const std::size_t length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 16));
        // The answer ends at end + 4 + length; for example, a 100-byte head and a 30-byte body
        // need 134 bytes buffered.
        while (m_buffer.size() < end + 4 + length) {
            if (!fill())
                return false;
        }
        // Removes exactly this answer and keeps any bytes that belong to a later one.
        m_buffer.erase(0, end + 4 + length);
        if (head.find("Connection: close") != std::string::npos)
            disconnect();
        return true;
    }

    quint16 m_port;
    std::string m_apiPath, m_key;
    int m_fd = -1;
    std::string m_buffer;
};

// Sorts in place and takes index floor(p·n), clamped to the last index. For example, with 250
// samples p 0.99 gives index 247 and p 0.5 gives index 125. An empty list gives 0.
double percentile(std::vector<double> &values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

void run(const QnServiceProcess &service, int clients, std::chrono::seconds duration)
{
    const QUrl base(service.baseUrl());
    const auto port = static_cast<quint16>(base.port());
    const std::string apiPath = base.path().toStdString();
    const std::string key = service.apiKey().toStdString();

    std::mutex mutex;
    Samples all;
    std::atomic<bool> go{false};
    // end is fixed before the threads are spawned, so time spent creating them counts against the
    // run.
    const auto end = Clock::now() + duration;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            Client client(port, apiPath, key);
            // Each client gets a distinct fixed seed, so every run repeats the same request
            // sequence per client.
            std::mt19937 random(static_cast<unsigned>(c) * 7919u + 1);
            Samples mine;
            while (!go.load()) {
                std::this_thread::yield();
            }
            while (Clock::now() < end) {
                // Kinds 0–1 (20%) are PUTs of a note, 2–6 (50%) are a page of a chapter's notes,
                // and 7–9 (30%) are a single note.
                const int kind = static_cast<int>(random() % 10);
                const int note = static_cast<int>(random() % seededNotes);
                const auto start = Clock::now();
                bool ok = false;
                if (kind < 2) {
                    ok = client.exchange("PUT", "rest/notes/n" + std::to_string(note),
                                         R"({"chapter_id":"ch)" + std::to_string(note % 20)
                                             + R"(","description":"edited by client )" + std::to_string(c)
                                             + R"("})");
                } else if (kind < 7) {
                    ok = client.exchange(
                        "GET", "rest/notes?per_page=20&page=1&chapter_id=ch" + std::to_string(note % 20), {});
                } else {
                    ok = client.exchange("GET", "rest/notes/n" + std::to_string(note), {});
                }
                // The latency includes any reconnect made inside exchange.
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                // Failed requests go into neither latency list, so they lower requests/s but do
                // not affect the percentiles.
                if (!ok)
                    ++mine.unanswered;
                else
                    (kind < 2 ? mine.writesMs : mine.readsMs).push_back(ms);
            }
            std::lock_guard lock(mutex);
            all.readsMs.insert(all.readsMs.end(), mine.readsMs.begin(), mine.readsMs.end());
            all.writesMs.insert(all.writesMs.end(), mine.writesMs.begin(), mine.writesMs.end());
            all.unanswered += mine.unanswered;
        });
    }
    // Each thread finishes its last request after end, so the measured seconds can exceed duration
    // slightly.
    const auto started = Clock::now();
    go = true;
    for (std::thread &t : threads)
        t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    const double answered = static_cast<double>(all.readsMs.size() + all.writesMs.size());
    std::printf(
        "%3d clients, %.0f s: %7.0f requests/s | reads p50 %6.1f ms p99 %6.1f ms | writes p50 %6.1f ms "
        "p99 %6.1f ms | unanswered %ld\n",
        clients, seconds, answered / seconds, percentile(all.readsMs, 0.50), percentile(all.readsMs, 0.99),
        percentile(all.writesMs, 0.50), percentile(all.writesMs, 0.99), all.unanswered);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int seconds = 60;
    // The i + 1 < argc bound ignores a trailing "--seconds" that has no value. A non-numeric value
    // gives 0 from atoi, which is raised to 1.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(1, std::atoi(argv[i + 1]));
    }
    QnServiceProcess service;
    QString error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "cannot start qn-service: %s\n", qPrintable(error));
        return 1;
    }
    for (int i = 0; i < seededNotes; ++i) {
        const std::string id = "n" + std::to_string(i);
        if (!service.put(u"notes"_s, QString::fromStdString(id),
                         {{"chapter_id", "ch" + std::to_string(i % 20)},
                          {"pdf_link", "https://example.org/" + id + ".pdf"}})) {
            std::fprintf(stderr, "seeding failed\n");
            return 1;
        }
    }
    // Both runs share one service, so the 200-client run sees the notes edited during the
    // 50-client run.
    for (int clients : {50, 200})
        run(service, clients, std::chrono::seconds(seconds));
    return 0;
}
