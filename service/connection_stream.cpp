/*
 * Implements httplib::Stream over one client socket for one request. Reads first hand out the
 * bytes the reception already received (the head). Only after allowBody do they pull the socket in
 * 16 KiB chunks, checking the byte budget and the deadline on each read and recording why a read
 * failed in flags. Endpoint lookups are cached in the connection's Endpoints. A thread-local
 * pointer, set and restored by CurrentStream, lets code deeper in a request find its stream.
 */
#include "connection_stream.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace qnservice {

namespace {

using Clock = std::chrono::steady_clock;

// Each serving thread has its own pointer; CurrentStream restores the previous value, so nested
// scopes unwind correctly.
thread_local ConnectionStream *t_current = nullptr;

// A body gets a fixed allowance plus time for its size at a slow but honest rate.
constexpr std::chrono::seconds bodyBaseTime{30};
constexpr std::uint64_t slowestBodyBytesPerSecond = 64 * 1024;
constexpr std::size_t receiveChunk = 16 * 1024;

bool waitFor(socket_t socket, short events, std::chrono::milliseconds timeout)
{
    pollfd p{socket, events, 0};
    const auto end = Clock::now() + timeout;
    int rc = 0;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        // The time left is recomputed on each pass, so EINTR restarts never stretch the total
        // wait. It is clamped at 0 because poll treats a negative timeout as waiting forever.
        rc = ::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
        if (rc >= 0 || errno != EINTR)
            break;
    }
    // A hang-up or error also counts as ready, so the caller's recv or send meets the close at
    // once instead of waiting out the timeout.
    return rc > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
}

void addressOf(const sockaddr_storage &addr, std::string &ip, int &port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto *in = reinterpret_cast<const sockaddr_in *>(&addr);
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        port = ntohs(in->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto *in6 = reinterpret_cast<const sockaddr_in6 *>(&addr);
        inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        port = ntohs(in6->sin6_port);
    }
    // For a family other than IPv4 or IPv6, text stays empty and port is left as the caller set
    // it.
    ip = text;
}

// One end of a socket (getpeername or getsockname), unless port says it was
// looked up already (>= 0); "" and 0 when it cannot be.
void lookUpEnd(socket_t socket, int (*lookUp)(int, sockaddr *, socklen_t *), std::string &ip, int &port)
{
    if (port >= 0)
        return;
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    // The port is set to 0 before the attempt, so a failed lookup is not retried on later calls.
    port = 0;
    if (lookUp(socket, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
        addressOf(addr, ip, port);
}

} // namespace

std::string peerAddress(socket_t socket)
{
    std::string ip;
    // -1 marks the port as not looked up yet, so the lookup always runs here.
    int port = -1;
    lookUpEnd(socket, ::getpeername, ip, port);
    return ip;
}

ConnectionStream::ConnectionStream(socket_t socket, std::string received, Endpoints &endpoints,
                                   std::chrono::milliseconds readTimeout,
                                   std::chrono::milliseconds writeTimeout)
    : m_socket(socket)
    , m_endpoints(endpoints)
    , m_buffer(std::move(received))
    , m_readTimeout(readTimeout)
    , m_writeTimeout(writeTimeout)
{}

ConnectionStream *ConnectionStream::current()
{
    return t_current;
}

void ConnectionStream::allowBody(std::uint64_t maxBytes)
{
    m_bodyAllowed = true;
    m_bodyBudget = maxBytes;
    m_bodyRead = 0;
    // A budget of 1 MiB gives 1048576 / 65536 = 16 s, plus the 30 s base, for a 46 s deadline.
    m_bodyDeadline = Clock::now() + bodyBaseTime + std::chrono::seconds(maxBytes / slowestBodyBytesPerSecond);
}

std::string ConnectionStream::takeUnread()
{
    // min keeps substr from throwing should the offset ever pass the end.
    std::string out = m_buffer.substr(std::min(m_offset, m_buffer.size()));
    m_buffer.clear();
    m_offset = 0;
    return out;
}

bool ConnectionStream::waitReadable() const
{
    auto timeout = m_readTimeout;
    if (m_bodyAllowed)
        timeout = std::min(
            timeout, std::chrono::duration_cast<std::chrono::milliseconds>(m_bodyDeadline - Clock::now()));
    // Once the body deadline has passed, timeout is at most zero, and this fails without polling.
    return timeout.count() > 0 && waitFor(m_socket, POLLIN, timeout);
}

bool ConnectionStream::is_readable() const
{
    // Before a body is allowed, only buffered bytes make the stream readable, so the head never
    // waits on the socket.
    return m_offset < m_buffer.size() || (m_bodyAllowed && waitReadable());
}

bool ConnectionStream::is_writable() const
{
    return waitFor(m_socket, POLLOUT, m_writeTimeout);
}

ssize_t ConnectionStream::failRead()
{
    m_readFailed = true;
    return -1;
}

ssize_t ConnectionStream::read(char *ptr, size_t size)
{
    if (m_offset >= m_buffer.size()) {
        // The head is read from what the reception received; only a body comes from the socket.
        if (!m_bodyAllowed)
            return failRead();
        // A read asked for after the whole budget is consumed means the client is sending more, so
        // it counts as over limit.
        if (m_bodyRead >= m_bodyBudget) {
            m_overLimit = true;
            return failRead();
        }
        if (!waitReadable()) {
            // Only a passed body deadline counts as timed out; a plain read timeout before it just
            // fails the read.
            m_timedOut = Clock::now() >= m_bodyDeadline;
            return failRead();
        }
        // The buffer is grown to a full chunk for recv, then shrunk to what actually arrived.
        m_buffer.resize(receiveChunk);
        m_offset = 0;
        ssize_t n = 0;
        do {
            n = ::recv(m_socket, m_buffer.data(), m_buffer.size(), 0);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) {
            m_buffer.clear();
            // An orderly close returns 0 and a recv error returns -1; both leave the connection
            // unusable for another request.
            return n == 0 ? (m_readFailed = true, 0) : failRead();
        }
        m_buffer.resize(static_cast<std::size_t>(n));
    }
    std::size_t n = std::min(size, m_buffer.size() - m_offset);
    if (m_bodyAllowed) {
        // The check comes before the copy. With a budget of 100, 90 already read and 20 available,
        // the read fails rather than handing out 10.
        if (m_bodyRead + n > m_bodyBudget) {
            m_overLimit = true;
            return failRead();
        }
        m_bodyRead += n;
    }
    std::memcpy(ptr, m_buffer.data() + m_offset, n);
    m_offset += n;
    return static_cast<ssize_t>(n);
}

ssize_t ConnectionStream::write(const char *ptr, size_t size)
{
    ssize_t n = 0;
    do {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE.
        n = ::send(m_socket, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
}

void ConnectionStream::get_remote_ip_and_port(std::string &ip, int &port) const
{
    // The result is stored in the connection's Endpoints, so later requests on the same connection
    // skip the system call.
    lookUpEnd(m_socket, ::getpeername, m_endpoints.remoteIp, m_endpoints.remotePort);
    ip = m_endpoints.remoteIp;
    port = m_endpoints.remotePort;
}

void ConnectionStream::get_local_ip_and_port(std::string &ip, int &port) const
{
    lookUpEnd(m_socket, ::getsockname, m_endpoints.localIp, m_endpoints.localPort);
    ip = m_endpoints.localIp;
    port = m_endpoints.localPort;
}

CurrentStream::CurrentStream(ConnectionStream &stream) : m_previous(t_current)
{
    t_current = &stream;
}

CurrentStream::~CurrentStream()
{
    t_current = m_previous;
}

} // namespace qnservice
