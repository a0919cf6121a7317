#include "http_server.h"

#include "connection_stream.h"

#include <algorithm>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace qnservice {

namespace {

constexpr std::chrono::nanoseconds nextRequestWindow = std::chrono::milliseconds(1);
// Room for a request head; a longer one goes on in the reception.
constexpr std::size_t firstReadBytes = 16 * 1024;

// The accepting thread hands each connection straight to the reception.
class Inline : public httplib::TaskQueue
{
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

} // namespace

HttpServer::HttpServer(std::size_t workers, ReceptionLimits limits) : m_workerCount(workers), m_limits(limits)
{
    new_task_queue = [] { return new Inline; };
}

HttpServer::~HttpServer() = default;

bool HttpServer::run()
{
    m_workers = std::make_unique<WorkerPool>(m_workerCount);
    m_reception = std::make_unique<Reception>(m_limits, [this](Arrival arrival) {
        m_workers->post([this, a = std::move(arrival)]() mutable { serve(std::move(a)); });
    });
    // httplib listens with a tiny backlog; a burst of clients would wait out SYN retries.
    if (svr_sock_ != INVALID_SOCKET)
        ::listen(svr_sock_, SOMAXCONN);
    const bool ok = listen_after_bind();
    m_reception->stop();
    m_workers->finish();
    m_reception.reset();
    m_workers.reset();
    return ok;
}

void HttpServer::stop()
{
    const socket_t sock = svr_sock_.exchange(INVALID_SOCKET);
    if (sock != INVALID_SOCKET) {
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
    }
}

bool HttpServer::process_and_close_socket(socket_t sock)
{
    // httplib sets TCP_NODELAY only on the listening socket, which Linux does not
    // pass on; without it an answer's header and body writes wait for a delayed ACK.
    int yes = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // Bounds every write of an answer, where a poll before each would cost a system call more.
    const timeval sendTimeOut{static_cast<time_t>(write_timeout_sec_),
                              static_cast<suseconds_t>(write_timeout_usec_)};
    ::setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &sendTimeOut, sizeof sendTimeOut);
    m_reception->admit(sock);
    return true;
}

void HttpServer::serve(Arrival arrival)
{
    for (;;) {
        ConnectionStream stream(arrival.socket, std::move(arrival.bytes), arrival.endpoints,
                                std::chrono::seconds(read_timeout_sec_),
                                std::chrono::seconds(write_timeout_sec_));
        const CurrentStream current(stream);
        ++arrival.served;
        const bool last = stopping() || arrival.served >= keep_alive_max_count_;
        bool closedByClient = false;
        const bool ok = process_request(stream, last, closedByClient, nullptr);
        if (!ok || last || closedByClient || !stream.reusable() || stopping()) {
            m_reception->lingerAndClose(std::move(arrival));
            return;
        }
        arrival.bytes = stream.takeUnread();
        // Only while other workers are free: under load, another connection's
        // request may be waiting for this worker.
        if (!m_workers->hasIdleWorker() || !nextHeadArrives(arrival)) {
            m_reception->resume(std::move(arrival));
            return;
        }
    }
}

// Waits a moment for the client's next request. Handing the connection to the
// reception, and the request from there to another worker, costs two thread
// wake-ups and a dozen system calls, which is much of a small answer's time.
bool HttpServer::nextHeadArrives(Arrival &arrival)
{
    if (!arrival.bytes.empty())
        return Reception::headComplete(arrival.bytes); // pipelined, or the start of one
    pollfd readable{arrival.socket, POLLIN, 0};
    const timespec window{0, nextRequestWindow.count()};
    if (::ppoll(&readable, 1, &window, nullptr) <= 0 || (readable.revents & POLLIN) == 0)
        return false;
    arrival.bytes.resize(firstReadBytes);
    ssize_t n = 0;
    do {
        n = ::recv(arrival.socket, arrival.bytes.data(), arrival.bytes.size(), MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    // An end or error is left for the reception to find.
    arrival.bytes.resize(static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    return Reception::headComplete(arrival.bytes);
}

} // namespace qnservice
