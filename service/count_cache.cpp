#include "count_cache.h"

namespace qnservice {

std::optional<std::int64_t> CountCache::find(std::uint32_t dataVersion, const std::string &key)
{
    if (dataVersion != m_dataVersion) {
        m_totals.clear();
        m_dataVersion = dataVersion;
        return std::nullopt;
    }
    const auto it = m_totals.find(key);
    if (it == m_totals.end())
        return std::nullopt;
    return it->second;
}

void CountCache::store(std::uint32_t dataVersion, std::string key, std::int64_t total)
{
    if (dataVersion != m_dataVersion) {
        m_totals.clear();
        m_dataVersion = dataVersion;
    }
    // Totals of one version are few; a full cache starts over rather than
    // keeping track of which total was used last.
    if (m_totals.size() >= m_capacity)
        m_totals.clear();
    m_totals[std::move(key)] = total;
}

} // namespace qnservice
