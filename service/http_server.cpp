#include "http_server.h"

#include "connection_stream.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qnservice {

namespace {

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
    m_reception->admit(sock);
    return true;
}

void HttpServer::serve(Arrival arrival)
{
    ConnectionStream stream(arrival.socket, std::move(arrival.bytes), std::chrono::seconds(read_timeout_sec_),
                            std::chrono::seconds(write_timeout_sec_));
    const CurrentStream current(stream);
    ++arrival.served;
    const bool last = stopping() || arrival.served >= keep_alive_max_count_;
    bool closedByClient = false;
    const bool ok = process_request(stream, last, closedByClient, nullptr);
    if (ok && !last && !closedByClient && stream.reusable() && !stopping()) {
        arrival.bytes = stream.takeUnread();
        m_reception->resume(std::move(arrival));
    } else {
        m_reception->lingerAndClose(std::move(arrival));
    }
}

} // namespace qnservice
