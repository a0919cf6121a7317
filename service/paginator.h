#pragma once

// The answer to a list request: the length-aware page envelope around the
// page's records, with keys, order and link window as a standard
// length-aware paginator writes them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qnservice {

// records: the page's JSON array, count: how many records it holds.
std::string pageAnswer(const std::string &path, std::int64_t currentPage, std::int64_t perPage,
                       std::int64_t total, std::size_t count, std::string_view records);

} // namespace qnservice
