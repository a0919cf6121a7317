#include "http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace qnservice {

namespace {

bool waitFor(socket_t sock, short events, time_t sec, time_t usec)
{
    pollfd p{sock, events, 0};
    const int ms = static_cast<int>(sec * 1000 + usec / 1000);
    int rc = 0;
    do {
        rc = ::poll(&p, 1, ms);
    } while (rc < 0 && errno == EINTR);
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
    ip = text;
}

// A buffered plain-socket stream with the server's read and write time-outs.
class SocketStream : public httplib::Stream
{
public:
    SocketStream(socket_t sock, time_t readSec, time_t readUsec, time_t writeSec, time_t writeUsec)
        : m_sock(sock), m_readSec(readSec), m_readUsec(readUsec), m_writeSec(writeSec), m_writeUsec(writeUsec)
    {
    }

    bool is_readable() const override { return waitFor(m_sock, POLLIN, m_readSec, m_readUsec); }
    bool is_writable() const override { return waitFor(m_sock, POLLOUT, m_writeSec, m_writeUsec); }

    ssize_t read(char *ptr, size_t size) override
    {
        if (m_offset < m_size) {
            const size_t n = std::min(size, m_size - m_offset);
            std::memcpy(ptr, m_buffer + m_offset, n);
            m_offset += n;
            return static_cast<ssize_t>(n);
        }
        if (!is_readable())
            return -1;
        ssize_t n = 0;
        if (size < sizeof m_buffer) {
            do {
                n = ::recv(m_sock, m_buffer, sizeof m_buffer, 0);
            } while (n < 0 && errno == EINTR);
            if (n <= 0)
                return n;
            m_size = static_cast<size_t>(n);
            m_offset = std::min(size, m_size);
            std::memcpy(ptr, m_buffer, m_offset);
            return static_cast<ssize_t>(m_offset);
        }
        do {
            n = ::recv(m_sock, ptr, size, 0);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    ssize_t write(const char *ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        ssize_t n = 0;
        do {
            n = ::send(m_sock, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (::getpeername(m_sock, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            addressOf(addr, ip, port);
    }

    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (::getsockname(m_sock, reinterpret_cast<sockaddr *>(&addr), &len) == 0)
            addressOf(addr, ip, port);
    }

    socket_t socket() const override { return m_sock; }

private:
    socket_t m_sock;
    time_t m_readSec, m_readUsec, m_writeSec, m_writeUsec;
    char m_buffer[4096];
    size_t m_size = 0;
    size_t m_offset = 0;
};

} // namespace

bool HttpServer::process_and_close_socket(socket_t sock)
{
    int yes = 1;
    ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    SocketStream stream(sock, read_timeout_sec_, read_timeout_usec_, write_timeout_sec_, write_timeout_usec_);

    // The keep-alive loop: wait for the next request in short slices so that a
    // stopping server (listening socket closed) releases the worker at once.
    bool ok = false;
    for (size_t left = keep_alive_max_count_; left > 0; --left) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
        bool ready = false;
        while (svr_sock_ != INVALID_SOCKET && std::chrono::steady_clock::now() < deadline) {
            if (waitFor(sock, POLLIN, 0, 50000)) {
                ready = true;
                break;
            }
        }
        if (!ready)
            break;
        bool closed = false;
        ok = process_request(stream, left == 1 || svr_sock_ == INVALID_SOCKET, closed, nullptr);
        if (!ok || closed)
            break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

} // namespace qnservice
