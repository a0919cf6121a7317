#pragma once

// Makes the HTTP client of the REST service, freshly configured for each
// operation from the installation settings.

#include "core/services/rest_client.h"

#include <chrono>
#include <memory>

class DioService
{
public:
    static std::unique_ptr<RestClient> client();

    // Connect, send and receive time-out (60 s unless a test shortens it).
    static std::chrono::milliseconds timeout();
    static void setTimeout(std::chrono::milliseconds timeout);

    // Largest response body accepted; a larger one fails the request.
    static qint64 maxBodyBytes();
    static void setMaxBodyBytes(qint64 bytes);
};
