#pragma once

// The length-aware page envelope of list answers: keys, order and link window
// as a standard length-aware paginator writes them.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace qnservice {

nlohmann::ordered_json pageEnvelope(const std::string &path, std::int64_t currentPage, std::int64_t perPage,
                                    std::int64_t total, std::vector<nlohmann::ordered_json> data);

} // namespace qnservice
