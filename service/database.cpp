/*
 * Wraps SQLite for the service. Statements are prepared once or borrowed from a connection's
 * cache. Reading connections are pooled in m_idle and returned by Connection's destructor. Writes
 * queue in commitInGroup, where the first caller to find no commit running commits the whole queue
 * on the single writer, one savepoint per write. The writer's automatic checkpoints are off; a
 * background thread checkpoints passively every 500 ms and truncates the WAL on shutdown. An
 * optional trace file records every statement with its values.
 */
#include "database.h"

#include "schema.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace qnservice {

namespace {

// QN_SERVICE_SQL_TRACE=FILE appends every statement the service runs, with its
// values bound in, to FILE, each followed by a line holding only ";;". The list
// benchmark replays them directly against the same database as its anchor.
const char *sqlTraceFile()
{
    // The environment is read once per process; an empty value turns tracing off.
    static const char *const file = std::getenv("QN_SERVICE_SQL_TRACE");
    return file && *file ? file : nullptr;
}

int traceStatement(unsigned, void *, void *statement, void *)
{
    static std::mutex mutex;
    char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement));
    if (!sql)
        return 0;
    {
        const std::lock_guard lock(mutex);
        // The file is opened and closed per statement under the mutex, so statements from
        // concurrent connections never interleave.
        if (std::FILE *out = std::fopen(sqlTraceFile(), "a")) {
            std::fprintf(out, "%s\n;;\n", sql);
            std::fclose(out);
        }
    }
    sqlite3_free(sql);
    return 0;
}

[[noreturn]] void fail(sqlite3 *db, const std::string &what)
{
    throw DatabaseError(what + ": " + (db ? sqlite3_errmsg(db) : "no connection"));
}

} // namespace

Statement::Statement(sqlite3 *db, const std::string &sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
        fail(db, "prepare");
}

Statement::Statement(Connection &connection, std::string sql)
    : m_db(connection.handle())
    , m_cache(&connection.statements())
    , m_sql(std::move(sql))
{
    // A null result from the cache means preparing failed.
    m_stmt = m_cache->take(m_db, m_sql);
    if (!m_stmt)
        fail(m_db, "prepare");
}

Statement::~Statement()
{
    // A cached statement goes back under its SQL text; one prepared for this use only is
    // finalized.
    if (m_cache && m_stmt)
        m_cache->giveBack(std::move(m_sql), m_stmt);
    else
        sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, const Value &value)
{
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::nullptr_t>(value)) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else if (const auto *i = std::get_if<std::int64_t>(&value)) {
        rc = sqlite3_bind_int64(m_stmt, index, *i);
    } else if (const auto *d = std::get_if<double>(&value)) {
        rc = sqlite3_bind_double(m_stmt, index, *d);
    } else {
        const std::string &s = std::get<std::string>(value);
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may die right after
        // binding.
        rc = sqlite3_bind_text64(m_stmt, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (rc != SQLITE_OK)
        fail(m_db, "bind");
}

void Statement::bindAll(const std::vector<Value> &values, int firstIndex)
{
    // With values {a, b} and firstIndex 3, these bind ?3 and ?4.
    for (std::size_t i = 0; i < values.size(); ++i)
        bind(firstIndex + static_cast<int>(i), values[i]);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other result, such as a busy timeout or a constraint violation, throws, so this never
    // falls through.
    fail(m_db, "step");
}

void Statement::run()
{
    while (step()) {}
}

void Statement::reset()
{
    // sqlite3_reset keeps bindings, so they are cleared too; a parameter left unbound on the next
    // use reads as NULL.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

Value Statement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, column);
    case SQLITE_NULL:
        return nullptr;
    // TEXT and BLOB both land here as a string of the column's byte size; an empty value has a
    // null pointer and yields "".
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        const int size = sqlite3_column_bytes(m_stmt, column);
        return std::string(text ? text : "", static_cast<std::size_t>(size));
    }
    }
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

Connection::~Connection()
{
    // A moved-from Connection has a null m_open, so only the last owner returns the connection to
    // the pool.
    if (m_open)
        m_owner->release(std::move(m_open));
}

void Connection::exec(const std::string &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(handle(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError("exec: " + message);
    }
}

std::uint32_t Connection::dataVersion()
{
    // The version is the pager's, which catches up with the file only when a
    // read begins: read something first (nothing new inside a begun snapshot).
    Statement read(*this, "PRAGMA schema_version");
    read.step();
    unsigned int version = 0;
    if (sqlite3_file_control(handle(), "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK)
        fail(handle(), "data version");
    return version;
}

Database::Database(std::filesystem::path file) : m_file(std::move(file))
{
    Connection first = connect();
    // WAL mode is stored in the file, so it is set before the schema and holds for every
    // connection opened later.
    first.exec("PRAGMA journal_mode=WAL");
    for (const std::string &statement : Schema::ddl())
        first.exec(statement);
    // The writer is opened apart from the pool, and automatic checkpoints are turned off so a
    // commit never copies the WAL back itself.
    m_writer = std::make_unique<Connection>(*this, std::make_unique<OpenConnection>(open()));
    m_writer->exec("PRAGMA wal_autocheckpoint=0");
    m_checkpointer = std::thread([this] { checkpointLoop(); });
}

Database::~Database()
{
    {
        std::lock_guard lock(m_checkpointMutex);
        // The flag is set under the checkpoint mutex, so the loop cannot miss it between its check
        // and its wait.
        m_closing = true;
    }
    m_checkpointWake.notify_all();
    // The checkpoint thread is joined first; the writer and the idle connections are closed only
    // after it stops.
    m_checkpointer.join();
    m_writer.reset();
    m_idle.clear();
}

Connection Database::connect()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            // The most recently released connection is reused first.
            std::unique_ptr<OpenConnection> idle = std::move(m_idle.back());
            m_idle.pop_back();
            return Connection(*this, std::move(idle));
        }
    }
    // A new connection is opened outside the pool lock.
    return Connection(*this, std::make_unique<OpenConnection>(open()));
}

sqlite3 *Database::open()
{
    sqlite3 *db = nullptr;
    // NOMUTEX drops SQLite's per-connection locking; each connection is used by one thread at a
    // time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(m_file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        throw DatabaseError("cannot open database " + m_file.string() + ": " + message);
    }
    sqlite3_busy_timeout(db, 10000);
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // Lists count and walk whole tables: keep their pages in memory rather
    // than asking the OS for them again on every request. The map is shared
    // by every connection; the cache is per connection.
    sqlite3_exec(db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
    // A negative cache_size is in KiB, so -32768 gives 32 MiB per connection; the mmap size is 1
    // GiB.
    sqlite3_exec(db, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
    if (sqlTraceFile())
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &traceStatement, nullptr);
    return db;
}

struct Database::PendingWrite
{
    // This points at the caller's function, which outlives the entry because the caller waits
    // until done is set.
    const std::function<void(Connection &)> *change = nullptr;
    std::exception_ptr error;
    bool done = false;
};

void Database::commitInGroup(const std::function<void(Connection &)> &change)
{
    PendingWrite mine;
    mine.change = &change;
    std::unique_lock lock(m_writeMutex);
    m_pendingWrites.push_back(&mine);
    // Whoever finds no commit running commits every write queued meanwhile, its own included.
    m_writeDone.wait(lock, [&] { return mine.done || !m_committing; });
    // One pass always commits this write, because it is in the queue being swapped out.
    while (!mine.done) {
        m_committing = true;
        std::vector<PendingWrite *> group;
        group.swap(m_pendingWrites);
        // The lock is dropped during the commit, so other writers can queue the next group
        // meanwhile.
        lock.unlock();
        commitGroup(group);
        lock.lock();
        for (PendingWrite *write : group)
            write->done = true;
        m_committing = false;
        m_writeDone.notify_all();
    }
    lock.unlock();
    if (mine.error)
        std::rethrow_exception(mine.error);
}

void Database::commitGroup(std::vector<PendingWrite *> &group)
{
    try {
        m_writer->exec("BEGIN IMMEDIATE");
        for (PendingWrite *write : group) {
            // If the second of three writes throws, only its changes are rolled back; the other
            // two commit, and the second caller gets its exception.
            m_writer->exec("SAVEPOINT one_write");
            try {
                (*write->change)(*m_writer);
                m_writer->exec("RELEASE one_write");
            } catch (...) {
                write->error = std::current_exception();
                m_writer->exec("ROLLBACK TO one_write");
                m_writer->exec("RELEASE one_write");
            }
        }
        m_writer->exec("COMMIT");
    } catch (...) {
        // The transaction itself failed: nothing of the group is stored.
        const std::exception_ptr failure = std::current_exception();
        try {
            m_writer->exec("ROLLBACK");
        } catch (...) {}
        // A write keeps its own error if it had one; every other write gets the transaction's
        // failure.
        for (PendingWrite *write : group)
            write->error = write->error ? write->error : failure;
    }
}

void Database::checkpointLoop()
{
    // The checkpointer uses a connection of its own, never one from the pool or the writer.
    sqlite3 *db = open();
    std::unique_lock lock(m_checkpointMutex);
    while (!m_closing) {
        // This wakes every 500 ms, or at once when the destructor notifies.
        m_checkpointWake.wait_for(lock, std::chrono::milliseconds(500));
        lock.unlock();
        // Passive: copies what no reader still needs, never blocks a reader or the writer.
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
    }
    lock.unlock();
    // On shutdown every frame is copied back and the WAL file is truncated to zero bytes.
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close_v2(db);
}

void Database::release(std::unique_ptr<OpenConnection> open)
{
    std::lock_guard lock(m_mutex);
    // The connection returns to the pool with its cached statements and counts kept.
    m_idle.push_back(std::move(open));
}

} // namespace qnservice
