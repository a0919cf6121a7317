#pragma once

// httplib's request parsing and routing behind a connection layer of our own:
// connections wait in the reception until a request head has arrived, then a
// worker of a fixed pool answers that one request and hands the connection
// back. Workers are thus spent on requests, never on idle or slow clients,
// save for a moment after each answer while other workers are free: a client
// that sends its next request at once is answered by the same worker.

#include "reception.h"
#include "worker_pool.h"

#include <httplib.h>

#include <memory>

namespace qnservice {

class HttpServer : public httplib::Server
{
public:
    HttpServer(std::size_t workers, ReceptionLimits limits);
    ~HttpServer() override;

    // Serves until stop(): then waiting connections are closed at once and the
    // requests in progress are answered (with Connection: close) before it returns.
    bool run();
    // Safe from any thread at any time, before run() too (httplib's own stop
    // does nothing until its loop has started, which would lose an early signal).
    void stop();

private:
    bool process_and_close_socket(socket_t sock) override;
    void serve(Arrival arrival);
    static bool nextHeadArrives(Arrival &arrival);
    bool stopping() const { return svr_sock_ == INVALID_SOCKET; }

    std::size_t m_workerCount;
    ReceptionLimits m_limits;
    std::unique_ptr<WorkerPool> m_workers;
    std::unique_ptr<Reception> m_reception;
};

} // namespace qnservice
