#pragma once

// SQLite access: a pool of reading connections and one writing connection
// (WAL: readers never wait for the writer), statements with bound parameters
// only, and the plain value type rows are read into. Writes queue for the one
// writer in the process instead of contending for SQLite's lock, whose
// back-off sleeps made busy writes slow.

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

class Statement
{
public:
    Statement(sqlite3 *db, const std::string &sql);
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
};

class Database;

// A connection borrowed from the pool for the duration of one request.
class Connection
{
public:
    Connection(Database &owner, sqlite3 *db) : m_owner(&owner), m_db(db) {}
    ~Connection();
    Connection(Connection &&other) noexcept : m_owner(other.m_owner), m_db(other.m_db)
    {
        other.m_db = nullptr;
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    Connection &operator=(Connection &&) = delete;

    sqlite3 *handle() const { return m_db; }
    void exec(const std::string &sql);

private:
    Database *m_owner;
    sqlite3 *m_db;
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
    void release(sqlite3 *db);

    std::filesystem::path m_file;
    std::mutex m_mutex;
    std::vector<sqlite3 *> m_idle;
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
