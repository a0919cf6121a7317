#pragma once

// Where connections wait between requests. One thread polls every open
// connection that has no complete request head yet; a worker is only given a
// connection once its head has fully arrived. A client that trickles its
// headers, or holds idle connections open, thus costs a file descriptor but
// never a worker. Also enforces the time a head may take, its size, and how
// many connections one client address may hold open.

#include "connection_stream.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qnservice {

struct ReceptionLimits
{
    std::chrono::milliseconds idle{5000}; // for a request to start on an open connection
    std::chrono::milliseconds head{10000}; // from a request's first byte to the end of its head
    std::chrono::milliseconds linger{2000}; // reading and dropping after a connection's last answer
    std::size_t maxHeadBytes = 64 * 1024;
    std::size_t connectionsPerAddress = 256;
};

// A connection whose request head has arrived in bytes (perhaps with more after it).
struct Arrival
{
    socket_t socket = INVALID_SOCKET;
    std::string address;
    std::string bytes;
    std::size_t served = 0; // requests answered on this connection so far
    Endpoints endpoints;
};

class Reception
{
public:
    Reception(ReceptionLimits limits, std::function<void(Arrival)> dispatch);
    ~Reception();
    Reception(const Reception &) = delete;
    Reception &operator=(const Reception &) = delete;

    // A freshly accepted connection; refused at once (503) beyond the address's limit.
    void admit(socket_t socket);
    // A connection back after its answer, to wait for its next request.
    void resume(Arrival connection);
    // A connection handed out has been closed by its worker.
    void closeConnection(socket_t socket, const std::string &address);
    // Ends a connection after its last answer: the sending side is shut at once,
    // what the client still sends is read and dropped for a moment, so that
    // closing with unread data does not reset the connection before the client
    // has read the answer (a refused upload still in flight, for one).
    void lingerAndClose(Arrival connection);
    // Closes every waiting connection and refuses new ones.
    void stop();

    // Whether bytes hold a whole request head; blank lines before it are dropped.
    static bool headComplete(std::string &bytes);

private:
    struct Waiting
    {
        Arrival connection;
        std::chrono::steady_clock::time_point deadline;
        bool draining = false;
    };

    void run();
    void wake();
    // Reads what is there; true when the connection is settled (dispatched or closed).
    bool receive(Waiting &waiting, std::chrono::steady_clock::time_point now);
    bool drain(Waiting &waiting);
    void refuse(Waiting &waiting, const char *statusLine, const char *message);
    void forget(const std::string &address);

    ReceptionLimits m_limits;
    std::function<void(Arrival)> m_dispatch;
    int m_wakePipe[2] = {-1, -1};

    std::mutex m_mutex;
    std::vector<Waiting> m_incoming;
    std::map<std::string, std::size_t> m_perAddress;
    bool m_stopped = false;

    std::vector<Waiting> m_waiting; // the poll thread's own
    std::thread m_thread;
};

} // namespace qnservice
