/*
 * Keeps prepared statements keyed by SQL text, with m_ages ordering them by last return for
 * eviction; take removes a statement from both while it is in use, and giveBack puts it back at
 * the front.
 */
#include "statement_cache.h"

namespace qnservice {

StatementCache::~StatementCache()
{
    for (auto &[text, kept] : m_byText)
        sqlite3_finalize(kept.statement);
}

sqlite3_stmt *StatementCache::take(sqlite3 *db, const std::string &sql)
{
    if (const auto it = m_byText.find(sql); it != m_byText.end()) {
        sqlite3_stmt *statement = it->second.statement;
        m_ages.erase(it->second.age);
        m_byText.erase(it);
        return statement;
    }
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr)
        != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return statement;
}

void StatementCache::giveBack(std::string sql, sqlite3_stmt *statement)
{
    // Also ends whatever the statement still read, so that it holds no snapshot open.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // A second statement for the same text, taken while the first was out, is finalized rather
    // than kept twice.
    if (m_capacity == 0 || m_byText.count(sql)) {
        sqlite3_finalize(statement);
        return;
    }
    m_ages.push_front(sql);
    m_byText.emplace(std::move(sql), Kept{statement, m_ages.begin()});
    // With capacity 2, giving back A, B, then C makes three, so A, at the back of m_ages, is
    // finalized.
    if (m_byText.size() > m_capacity) {
        const auto oldest = m_byText.find(m_ages.back());
        sqlite3_finalize(oldest->second.statement);
        m_byText.erase(oldest);
        m_ages.pop_back();
    }
}

} // namespace qnservice
