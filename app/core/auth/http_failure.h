#pragma once

// A failure of the HTTP client as the account logic reports it: the body of
// the response (absent when there was no response) and the failure's own
// message (absent when it has none).

#include "core/models/json_read.h"

#include <QString>

#include <optional>

struct HttpFailure
{
    std::optional<Json> body;
    std::optional<QString> message;
};
