#pragma once

// One request's view of a client connection. The request head arrives
// complete (the reception waited for it); what the stream reads from the
// socket after that is the body, which a route must first allow with a byte
// budget. The budget and the body's deadline are enforced on every read, so a
// body that is too large or too slow is cut off while it arrives, never read
// whole first.

#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace qnservice {

// A connection's two ends, looked up on its first request and kept with it.
struct Endpoints
{
    std::string remoteIp;
    std::string localIp;
    int remotePort = -1; // -1: not looked up yet
    int localPort = -1;
};

// Writes are bounded by the socket's send time-out (SO_SNDTIMEO), which the
// connection's owner sets once.
class ConnectionStream : public httplib::Stream
{
public:
    // endpoints: the connection's, kept beyond this stream.
    ConnectionStream(socket_t socket, std::string received, Endpoints &endpoints,
                     std::chrono::milliseconds readTimeout, std::chrono::milliseconds writeTimeout);

    // The stream of the request this thread is serving; null outside one.
    static ConnectionStream *current();

    // Allows the body up to maxBytes as sent on the wire (chunk framing included)
    // and sets its deadline from that size.
    void allowBody(std::uint64_t maxBytes);
    bool bodyOverLimit() const { return m_overLimit; }
    bool bodyTimedOut() const { return m_timedOut; }
    // A read failed or the answer asked for it: the connection cannot carry another request.
    void closeAfterAnswer() { m_closeRequested = true; }
    bool reusable() const { return !m_closeRequested && !m_readFailed; }
    // Bytes received past this request (a pipelined next one).
    std::string takeUnread();

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char *ptr, size_t size) override;
    ssize_t write(const char *ptr, size_t size) override;
    void get_remote_ip_and_port(std::string &ip, int &port) const override;
    void get_local_ip_and_port(std::string &ip, int &port) const override;
    socket_t socket() const override { return m_socket; }

private:
    friend class CurrentStream;
    bool waitReadable() const;
    ssize_t failRead();

    socket_t m_socket;
    Endpoints &m_endpoints;
    std::string m_buffer; // received, not yet read from m_offset on
    std::size_t m_offset = 0;
    std::chrono::milliseconds m_readTimeout;
    std::chrono::milliseconds m_writeTimeout;
    bool m_bodyAllowed = false;
    std::uint64_t m_bodyBudget = 0;
    std::uint64_t m_bodyRead = 0;
    std::chrono::steady_clock::time_point m_bodyDeadline{};
    bool m_overLimit = false;
    bool m_timedOut = false;
    bool m_readFailed = false;
    bool m_closeRequested = false;
};

// Makes a stream current() on this thread for its lifetime.
class CurrentStream
{
public:
    explicit CurrentStream(ConnectionStream &stream);
    ~CurrentStream();
    CurrentStream(const CurrentStream &) = delete;
    CurrentStream &operator=(const CurrentStream &) = delete;

private:
    ConnectionStream *m_previous;
};

// "ip" of a socket's peer, "" when unknown.
std::string peerAddress(socket_t socket);

} // namespace qnservice
