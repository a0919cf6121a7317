#pragma once

// Fetches that do not fit the generic record operations.

#include "core/models/config_model.h"

#include <QCoroTask>

#include <optional>

class ApiRest
{
public:
    // The configuration record under the installation's configuration id;
    // nothing on any failure (no network, a service error, a record that
    // does not decode).
    static QCoro::Task<std::optional<ConfigModel>> config();
};
