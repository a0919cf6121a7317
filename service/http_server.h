#pragma once

// httplib's server with TCP_NODELAY on every accepted connection. httplib sets
// it only on the listening socket, which Linux does not pass on to accepted
// ones; without it a response's separate header and body writes wait for the
// peer's delayed ACK (about 40 ms per request on a kept-alive connection).

#include <httplib.h>

namespace qnservice {

class HttpServer : public httplib::Server
{
private:
    bool process_and_close_socket(socket_t sock) override;
};

} // namespace qnservice
