#pragma once

// Reads and writes records of the schema's tables: one record by id, whole
// writes (PUT/POST), deletion, and the list query with joins, filters, sort
// and paging. Passwords are hashed on the way in and never leave; password
// work runs at most a few at a time. A write is checked whole before anything
// is stored.

#include "concurrency_limiter.h"
#include "database.h"
#include "json_input.h"
#include "list_query.h"
#include "media_addresses.h"
#include "password_hasher.h"
#include "schema.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qnservice {

struct ListPage
{
    std::int64_t total = 0;
    std::size_t count = 0; // records on the page
    // Their JSON array, as each record is answered: written straight from the
    // rows, which costs a fraction of building a Json of them and writing that.
    std::string data;
};

class RecordStore
{
public:
    // passwordSlots: how many hashes may be computed or verified at once.
    RecordStore(Database &database, const PasswordHasher &hasher, MediaAddresses media,
                std::size_t passwordSlots);

    std::optional<Json> get(const Table &table, const std::string &id);
    // Creates or replaces the record under id; the path id wins over the body's.
    Json put(const Table &table, const std::string &id, const JsonInput &body);
    Json put(const Table &table, const std::string &id, const Json &body);
    // Creates a record under the body's id (a fresh UUID when it has none); 409 when it exists.
    Json create(const Table &table, const JsonInput &body);
    bool remove(const Table &table, const std::string &id);
    ListPage list(const Table &table, const ListQuery &query);

    // Every record in storage order, as answered (no password), for the export.
    void forEach(const Table &table, const std::function<void(const Json &)> &visit);
    bool isEmpty();

    // Columns a record is answered with (all but the password).
    static std::vector<const Column *> visibleColumns(const Table &table);

private:
    struct Row
    {
        std::int64_t rowid = 0;
        std::vector<Value> values;
    };
    struct Filter;
    // The rows one join reached, and which of them belong to each listed record.
    struct Joined
    {
        std::vector<const Column *> columns;
        std::vector<Row> rows;
        std::vector<std::vector<std::size_t>> perRecord; // indexes into rows, in rowid order
    };

    // The stored values of a write, in column order; throws ApiError for a bad member.
    std::vector<Value> writeValues(const Table &table, const std::string &id, const JsonInput &body);
    Value storedValue(const Column &column, const JsonInput &body, const Json &member) const;
    Json upsert(Connection &connection, const Table &table, const std::string &id, std::vector<Value> values);
    std::optional<Json> select(Connection &connection, const Table &table, const std::string &id);
    ConcurrencyLimiter::Slot passwordSlot();

    Filter conditionFilter(const ListQuery &query);
    void matchPasswords(Connection &connection, const Table &table, const std::vector<std::string> &passwords,
                        Filter &filter);
    static bool walksInOrder(Connection &connection, const Table &table, const ListQuery &query,
                             const Filter &filter, std::int64_t reach, std::int64_t matching);
    std::vector<Joined> fetchJoins(Connection &connection, const ListQuery &query,
                                   const std::vector<const Column *> &columns, const std::vector<Row> &rows);
    void appendRecords(std::string &out, const ListQuery &query, const std::vector<const Column *> &columns,
                       const std::vector<Row> &rows, const std::vector<Joined> &joined) const;

    Json rowToJson(const std::vector<const Column *> &columns, const Row &row) const;
    // closed = false leaves the object open for more members.
    void appendRow(std::string &out, const std::vector<const Column *> &columns, const Row &row,
                   bool closed = true) const;
    // A stored value as answered; the two forms must agree.
    Json answered(const Column &column, const Value &value) const;
    void appendAnswered(std::string &out, const Column &column, const Value &value) const;
    Value conditionValue(const Column &column, const std::string &text) const;

    Database &m_database;
    const PasswordHasher &m_hasher;
    MediaAddresses m_media;
    ConcurrencyLimiter m_passwordWork;
};

} // namespace qnservice
