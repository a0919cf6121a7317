#pragma once

// The prepared statements of one connection, kept for reuse by their SQL
// text: parsing and planning a list's statements cost about as much as
// running them. A statement is handed out whole (removed from the cache while
// in use), so the same text taken twice at once gets two statements, and one
// is never stepped from two places. The cache belongs to its connection and
// is used only by the one thread that holds that connection.
//
// A schema change needs nothing here: statements prepared with
// sqlite3_prepare_v3 are prepared again by SQLite when the schema they were
// planned against has changed.

#include <sqlite3.h>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

namespace qnservice {

class StatementCache
{
public:
    explicit StatementCache(std::size_t capacity) : m_capacity(capacity) {}
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // A statement for sql: a kept one, or one prepared now; nullptr when it
    // cannot be prepared (the connection's error message says why).
    sqlite3_stmt *take(sqlite3 *db, const std::string &sql);
    // Resets the statement and clears its bindings, then keeps it, dropping
    // the least recently used when the cache is full.
    void giveBack(std::string sql, sqlite3_stmt *statement);

    std::size_t size() const { return m_byText.size(); }

private:
    struct Kept
    {
        sqlite3_stmt *statement;
        std::list<std::string>::iterator age;
    };

    std::size_t m_capacity;
    std::unordered_map<std::string, Kept> m_byText;
    std::list<std::string> m_ages; // most recently given back first
};

} // namespace qnservice
