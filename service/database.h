#pragma once

// SQLite access: a pool of reading connections and one writing connection
// (WAL: readers never wait for the writer), statements with bound parameters
// only, and the plain value type rows are read into. Writes queue for the one
// writer in the process instead of contending for SQLite's lock, whose
// back-off sleeps made busy writes slow.

#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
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
    void run();  // steps to the end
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
    Connection(Connection &&other) noexcept : m_owner(other.m_owner), m_db(other.m_db) { other.m_db = nullptr; }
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

    // Runs fn(Connection &) inside BEGIN IMMEDIATE ... COMMIT on the writer,
    // one write at a time, rolling back on any exception.
    template<typename Fn>
    auto write(Fn &&fn);

private:
    friend class Connection;
    sqlite3 *open();
    void release(sqlite3 *db);

    std::filesystem::path m_file;
    std::mutex m_mutex;
    std::vector<sqlite3 *> m_idle;
    std::mutex m_writeMutex;
    std::unique_ptr<Connection> m_writer;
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
        } catch (...) {
        }
        throw;
    }
}

} // namespace qnservice

namespace qnservice {

template<typename Fn>
auto Database::write(Fn &&fn)
{
    std::lock_guard lock(m_writeMutex);
    return inTransaction(*m_writer, [&] { return fn(*m_writer); });
}

} // namespace qnservice
