#pragma once

// Makes the HTTP client of the REST service, freshly configured for each
// operation from the installation settings and the network policy.

#include "core/services/rest_client.h"

#include <chrono>
#include <memory>

class DioService
{
public:
    static std::unique_ptr<RestClient> client();

    // Two of the network policy's REST limits, for tests that change them: the
    // read time-out and the largest answer accepted.
    static std::chrono::milliseconds timeout();
    static void setTimeout(std::chrono::milliseconds timeout);
    static qint64 maxBodyBytes();
    static void setMaxBodyBytes(qint64 bytes);
};
