#pragma once

// SQLite access: a pool of reading connections and one writing connection
// (WAL: readers never wait for the writer), statements with bound parameters
// only, and the plain value type rows are read into. Writes queue for the one
// writer in the process instead of contending for SQLite's lock, whose
// back-off sleeps made busy writes slow.

#include "count_cache.h"
#include "statement_cache.h"

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace qnservice {

using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;

class DatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Connection;

class Statement
{
public:
    // Prepared for this use only and finalized at the end.
    Statement(sqlite3 *db, const std::string &sql);
    // Taken from the connection's cache and given back (reset, bindings
    // cleared) at the end, also when the scope is left by an exception.
    Statement(Connection &connection, std::string sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, const Value &value); // 1-based
    void bindAll(const std::vector<Value> &values, int firstIndex = 1);
    bool step(); // true while a row is available
    void run(); // steps to the end
    void reset();

    int columnCount() const;
    Value value(int column) const;
    std::int64_t integer(int column) const;

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
    StatementCache *m_cache = nullptr;
    std::string m_sql; // the cache's key, when cached
};

class Database;

// An open SQLite connection and the statements prepared on it; whoever holds
// it (through a Connection) is the only thread using either.
struct OpenConnection
{
    explicit OpenConnection(sqlite3 *db) : db(db) {}
    ~OpenConnection()
    {
        statements.reset(); // statements first: a connection closes only once they are finalized
        sqlite3_close_v2(db);
    }
    OpenConnection(const OpenConnection &) = delete;
    OpenConnection &operator=(const OpenConnection &) = delete;

    sqlite3 *db;
    std::unique_ptr<StatementCache> statements = std::make_unique<StatementCache>(statementsKept);
    CountCache counts{countsKept};
    // A list runs about eight statements; a connection serves every kind of request in turn.
    static constexpr std::size_t statementsKept = 48;
    static constexpr std::size_t countsKept = 64;
};

// A connection borrowed from the pool for the duration of one request.
class Connection
{
public:
    Connection(Database &owner, std::unique_ptr<OpenConnection> open)
        : m_owner(&owner)
        , m_open(std::move(open))
    {}
    ~Connection();
    Connection(Connection &&other) noexcept = default;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    Connection &operator=(Connection &&) = delete;

    sqlite3 *handle() const { return m_open->db; }
    StatementCache &statements() const { return *m_open->statements; }
    CountCache &counts() const { return m_open->counts; }
    void exec(const std::string &sql);
    // The data version of what this connection reads: it changes with every
    // commit to the file, from any connection or process. Within a transaction
    // it is that of the transaction's snapshot (begun here if not yet).
    std::uint32_t dataVersion();

private:
    Database *m_owner;
    std::unique_ptr<OpenConnection> m_open;
};

class Database
{
public:
    explicit Database(std::filesystem::path file);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // A reading connection (also used for the schema and bulk fills before serving).
    Connection connect();

    // Runs fn(Connection &) on the writer within a transaction; an exception
    // undoes fn's changes only and reaches the caller. Writes that queue while
    // one commits are committed together, each under a savepoint of its own:
    // one commit (and one hand-over of the writer) for the group instead of each.
    template<typename Fn>
    auto write(Fn &&fn);

private:
    friend class Connection;
    struct PendingWrite;
    void commitInGroup(const std::function<void(Connection &)> &change);
    void commitGroup(std::vector<PendingWrite *> &group);

    sqlite3 *open();
    void release(std::unique_ptr<OpenConnection> open);

    std::filesystem::path m_file;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<OpenConnection>> m_idle;
    std::unique_ptr<Connection> m_writer;
    std::mutex m_writeMutex;
    std::condition_variable m_writeDone;
    std::vector<PendingWrite *> m_pendingWrites;
    bool m_committing = false;

    // Checkpoints run on a thread of their own, so that a write never waits for
    // the WAL to be copied back and synced.
    void checkpointLoop();
    std::mutex m_checkpointMutex;
    std::condition_variable m_checkpointWake;
    bool m_closing = false;
    std::thread m_checkpointer;
};

// Runs fn inside BEGIN IMMEDIATE ... COMMIT, rolling back on any exception.
template<typename Fn>
auto inTransaction(Connection &connection, Fn &&fn)
{
    connection.exec("BEGIN IMMEDIATE");
    try {
        if constexpr (std::is_void_v<decltype(fn())>) {
            fn();
            connection.exec("COMMIT");
        } else {
            auto result = fn();
            connection.exec("COMMIT");
            return result;
        }
    } catch (...) {
        try {
            connection.exec("ROLLBACK");
        } catch (...) {}
        throw;
    }
}

} // namespace qnservice

namespace qnservice {

template<typename Fn>
auto Database::write(Fn &&fn)
{
    using Result = decltype(fn(std::declval<Connection &>()));
    if constexpr (std::is_void_v<Result>) {
        commitInGroup([&](Connection &connection) { fn(connection); });
    } else {
        std::optional<Result> result;
        commitInGroup([&](Connection &connection) { result.emplace(fn(connection)); });
        return std::move(*result);
    }
}

} // namespace qnservice
