#pragma once

// Totals of lists kept per connection: counting a filtered list can take
// milliseconds (every match is looked up), while the same list is asked for
// again and again, page after page. A total is kept with the data version of
// the snapshot it was counted in, and answered only to a read of that same
// version: any commit to the file (by this process or another) changes the
// version, and then every kept total is dropped.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace qnservice {

class CountCache
{
public:
    explicit CountCache(std::size_t capacity) : m_capacity(capacity) {}

    // key: the count's SQL text and its bound values (see keyOf in the list).
    std::optional<std::int64_t> find(std::uint32_t dataVersion, const std::string &key);
    void store(std::uint32_t dataVersion, std::string key, std::int64_t total);

private:
    std::size_t m_capacity;
    std::uint32_t m_dataVersion = 0;
    std::unordered_map<std::string, std::int64_t> m_totals;
};

} // namespace qnservice
