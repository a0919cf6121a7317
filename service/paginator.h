#pragma once

// The length-aware page envelope of list answers: keys, order and link window
// as a standard length-aware paginator writes them. Its "data" member is left
// empty: the records are written in its place (answerText with a member's text).

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace qnservice {

nlohmann::ordered_json pageEnvelope(const std::string &path, std::int64_t currentPage, std::int64_t perPage,
                                    std::int64_t total, std::size_t count);

} // namespace qnservice
