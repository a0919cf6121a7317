#pragma once

// A request that cannot be served as asked: its HTTP status and the message
// answered to the client as {"message": ...}.

#include <stdexcept>
#include <string>

namespace qnservice {

class ApiError : public std::runtime_error
{
public:
    ApiError(int status, const std::string &message) : std::runtime_error(message), m_status(status) {}
    int status() const { return m_status; }

private:
    int m_status;
};

} // namespace qnservice
