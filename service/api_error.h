#pragma once

// A request that cannot be served as asked: its HTTP status and the message
// answered to the client as {"message": ...}; a refusal for load also says
// when to try again.

#include <stdexcept>
#include <string>

namespace qnservice {

class ApiError : public std::runtime_error
{
public:
    ApiError(int status, const std::string &message, int retryAfterSeconds = 0)
        : std::runtime_error(message)
        , m_status(status)
        , m_retryAfter(retryAfterSeconds)
    {}
    int status() const { return m_status; }
    int retryAfterSeconds() const { return m_retryAfter; }

private:
    int m_status;
    int m_retryAfter;
};

} // namespace qnservice
