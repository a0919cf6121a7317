/*
 * Collects each connection's request head on one background thread before handing it to the
 * dispatch callback, and holds connections that wait for their next request or for a graceful
 * close. Other threads pass sockets in through admit, resume and lingerAndClose. These append to
 * m_incoming under the mutex and write a byte to a non-blocking pipe. run moves those entries into
 * its own m_waiting list, polls them together with the pipe, reads what arrives and enforces the
 * idle, head and linger deadlines. Open connections are counted per client address from admit
 * until closeConnection lowers the count.
 */
#include "reception.h"

#include "connection_stream.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qnservice {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t receiveChunk = 16 * 1024;

void closeSocket(socket_t socket)
{
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

std::string shortAnswer(const char *statusLine, const char *message, bool retryLater)
{
    const std::string body = std::string(R"({"message":")") + message + "\"}";
    return std::string("HTTP/1.1 ") + statusLine + "\r\nContent-Type: application/json\r\n"
        + "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n"
        + (retryLater ? "Retry-After: 1\r\n" : "") + "\r\n" + body;
}

// A short answer written without waiting; a client that does not read it loses it.
void answerAndClose(socket_t socket, const char *statusLine, const char *message, bool retryLater)
{
    const std::string answer = shortAnswer(statusLine, message, retryLater);
    [[maybe_unused]] const ssize_t sent =
        ::send(socket, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    closeSocket(socket);
}

} // namespace

Reception::Reception(ReceptionLimits limits, std::function<void(Arrival)> dispatch)
    : m_limits(limits)
    , m_dispatch(std::move(dispatch))
{
    // The pipe is non-blocking so that wake never blocks on a full pipe and run's read loop stops
    // once the pipe is empty. The thread starts last, after everything it uses exists.
    if (::pipe2(m_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the reception's wake-up pipe");
    m_thread = std::thread([this] { run(); });
}

Reception::~Reception()
{
    // After stop, run leaves without taking m_incoming, so sockets handed in late are closed here.
    stop();
    m_thread.join();
    for (Waiting &w : m_incoming)
        closeSocket(w.connection.socket);
    ::close(m_wakePipe[0]);
    ::close(m_wakePipe[1]);
}

void Reception::wake()
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wakePipe[1], &byte, 1);
}

void Reception::admit(socket_t socket)
{
    const std::string address = peerAddress(socket);
    {
        std::lock_guard lock(m_mutex);
        // operator[] creates a zero count for a new address. If that address is then refused with
        // its count still at 0, the entry is erased so empty entries do not build up.
        std::size_t &open = m_perAddress[address];
        if (!m_stopped && open < m_limits.connectionsPerAddress) {
            ++open;
            // A new connection gets the idle deadline until its first bytes arrive.
            m_incoming.push_back({{socket, address, {}, 0, {}}, Clock::now() + m_limits.idle, false});
            wake();
            return;
        }
        if (open == 0)
            m_perAddress.erase(address);
    }
    // Example: with a limit of 256, the 257th open connection from one address gets a 503 with
    // Retry-After: 1.
    answerAndClose(socket, "503 Service Unavailable", "too many connections from this address", true);
}

void Reception::resume(Arrival connection)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_stopped) {
            // No leftover bytes means waiting for a next request, so the idle deadline applies.
            // Leftover bytes mean a head already under way, so the head deadline applies, and a
            // complete head among them is dispatched on the thread's next round without waiting
            // for input.
            const auto deadline = Clock::now() + (connection.bytes.empty() ? m_limits.idle : m_limits.head);
            m_incoming.push_back({std::move(connection), deadline, false});
            wake();
            return;
        }
    }
    closeConnection(connection.socket, connection.address);
}

void Reception::lingerAndClose(Arrival connection)
{
    ::shutdown(connection.socket, SHUT_WR);
    {
        std::lock_guard lock(m_mutex);
        if (!m_stopped) {
            // The half-close sends the end of the answer. The thread then reads and discards input
            // until the client closes or the linger deadline passes.
            m_incoming.push_back({std::move(connection), Clock::now() + m_limits.linger, true});
            wake();
            return;
        }
    }
    closeConnection(connection.socket, connection.address);
}

bool Reception::drain(Waiting &waiting)
{
    char scratch[receiveChunk];
    // A bounded share of the thread per wake-up: a client still sending at
    // full speed is read again on the next round, until it stops or the
    // linger deadline ends it. Closing while its bytes still arrive would
    // reset the connection and lose the answer it has not read yet.
    for (int round = 0; round < 16; ++round) {
        // This does at most 16 reads of 16 KiB, 256 KiB per round. It returns true only when the
        // connection was closed, which tells the caller to drop it.
        const ssize_t n = ::recv(waiting.connection.socket, scratch, sizeof scratch, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        // Zero means the client closed, and any other error also ends the connection.
        if (n <= 0) {
            closeConnection(waiting.connection.socket, waiting.connection.address);
            return true;
        }
    }
    return false;
}

void Reception::closeConnection(socket_t socket, const std::string &address)
{
    closeSocket(socket);
    forget(address);
}

void Reception::forget(const std::string &address)
{
    std::lock_guard lock(m_mutex);
    if (auto it = m_perAddress.find(address); it != m_perAddress.end() && --it->second == 0)
        m_perAddress.erase(it);
}

void Reception::stop()
{
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    wake();
}

bool Reception::headComplete(std::string &bytes)
{
    // Blank lines between requests are allowed before a request line.
    const auto start = bytes.find_first_not_of("\r\n");
    // Example: "\r\n\r\nGET / ..." becomes "GET / ...", so blank lines left over between requests
    // are not mistaken for an empty head.
    bytes.erase(0, start == std::string::npos ? bytes.size() : start);
    // Accepts both CRLF and bare LF line endings for the blank line that ends the head.
    return bytes.find("\r\n\r\n") != std::string::npos || bytes.find("\n\n") != std::string::npos;
}

void Reception::refuse(Waiting &waiting, const char *statusLine, const char *message)
{
    const std::string answer = shortAnswer(statusLine, message, false);
    [[maybe_unused]] const ssize_t sent =
        ::send(waiting.connection.socket, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(waiting.connection.socket, SHUT_WR);
    // The connection stays in the list, now drained under the linger deadline instead of being
    // parsed.
    waiting.draining = true;
    waiting.deadline = Clock::now() + m_limits.linger;
}

bool Reception::receive(Waiting &waiting, Clock::time_point now)
{
    if (waiting.draining)
        return drain(waiting);
    Arrival &c = waiting.connection;
    const bool started = !c.bytes.empty();
    const std::size_t had = c.bytes.size();
    // Grows the buffer by one chunk to receive straight into it, then shrinks it back to what
    // actually arrived.
    c.bytes.resize(had + receiveChunk);
    ssize_t n = 0;
    do {
        n = ::recv(c.socket, c.bytes.data() + had, receiveChunk, MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    c.bytes.resize(had + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return false;
    if (n <= 0) {
        closeConnection(c.socket, c.address);
        return true;
    }
    if (headComplete(c.bytes)) {
        // Dispatch runs on this thread. Returning true makes run drop the moved-from entry.
        m_dispatch(std::move(c));
        return true;
    }
    if (c.bytes.size() > m_limits.maxHeadBytes) {
        refuse(waiting, "431 Request Header Fields Too Large", "the request head is too large");
        // Returning false keeps the entry in the list, now draining.
        return false;
    }
    // The head deadline starts with the first bytes and is not renewed by later ones, so a slow
    // trickle cannot extend it. Blank lines alone are stripped by headComplete and leave the idle
    // deadline in place.
    if (!started && !c.bytes.empty())
        waiting.deadline = now + m_limits.head;
    return false;
}

void Reception::run()
{
    std::vector<pollfd> polled;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopped)
                break;
            for (Waiting &w : m_incoming)
                m_waiting.push_back(std::move(w));
            m_incoming.clear();
        }
        // A connection that comes back with a whole request already received goes straight on.
        auto now = Clock::now();
        m_waiting.erase(std::remove_if(m_waiting.begin(), m_waiting.end(),
                                       [&](Waiting &w) {
                                           if (w.draining || w.connection.bytes.empty()
                                               || !headComplete(w.connection.bytes))
                                               return false;
                                           m_dispatch(std::move(w.connection));
                                           return true;
                                       }),
                        m_waiting.end());

        // Entry 0 is the wake pipe, and entry i+1 matches m_waiting[i], which stays unchanged
        // until the loop below.
        polled.assign(1, pollfd{m_wakePipe[0], POLLIN, 0});
        auto next = now + std::chrono::seconds(1);
        for (const Waiting &w : m_waiting) {
            polled.push_back(pollfd{w.connection.socket, POLLIN, 0});
            next = std::min(next, w.deadline);
        }
        // Sleeps until the nearest deadline but at most one second. The extra millisecond makes up
        // for duration_cast rounding down, so poll returns after the deadline rather than just
        // before it.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1;
        const int rc =
            ::poll(polled.data(), polled.size(), static_cast<int>(std::max<std::int64_t>(wait, 0)));
        // Any poll error other than an interruption ends the thread, and every waiting connection
        // is closed below.
        if (rc < 0 && errno != EINTR)
            break;
        if (polled[0].revents) {
            char drain[64];
            // Empties the pipe so later wake-ups register again; the bytes carry no data.
            while (::read(m_wakePipe[0], drain, sizeof drain) > 0) {}
        }

        now = Clock::now();
        std::vector<Waiting> still;
        still.reserve(m_waiting.size());
        for (std::size_t i = 0; i < m_waiting.size(); ++i) {
            Waiting &w = m_waiting[i];
            // revents also reports hang-ups and errors, which recv then turns into a close.
            if (polled[i + 1].revents != 0 && receive(w, now))
                continue;
            if (now >= w.deadline) {
                // At the deadline, a silent connection or one already draining is closed quietly.
                // One holding part of a head gets a 408 and starts draining with a fresh linger
                // deadline.
                if (w.draining || w.connection.bytes.empty()) {
                    closeConnection(w.connection.socket, w.connection.address);
                    continue;
                }
                refuse(w, "408 Request Timeout", "the request head took too long");
            }
            still.push_back(std::move(w));
        }
        // Entries that were dispatched or closed are left out of the rebuilt list.
        m_waiting.swap(still);
    }
    for (Waiting &w : m_waiting)
        closeConnection(w.connection.socket, w.connection.address);
    m_waiting.clear();
}

} // namespace qnservice
