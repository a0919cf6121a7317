#pragma once

// Reads and writes records of the schema's tables: one record by id, whole
// writes (PUT/POST), deletion, and the list query with joins, filters, sort
// and paging. Passwords are hashed on the way in and never leave.

#include "database.h"
#include "list_query.h"
#include "password_hasher.h"
#include "schema.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qnservice {

using Json = nlohmann::ordered_json;

struct ListPage
{
    std::vector<Json> records;
    std::int64_t total = 0;
};

class RecordStore
{
public:
    RecordStore(Database &database, const PasswordHasher &hasher);

    std::optional<Json> get(const Table &table, const std::string &id);
    // Creates or replaces the record under id; the path id wins over the body's.
    Json put(const Table &table, const std::string &id, const Json &body);
    // Creates a record under the body's id (a fresh UUID when it has none); 409 when it exists.
    Json create(const Table &table, const Json &body);
    bool remove(const Table &table, const std::string &id);
    ListPage list(const Table &table, const ListQuery &query);

    // Every record in storage order, as answered (no password), for the export.
    void forEach(const Table &table, const std::function<void(const Json &)> &visit);
    bool isEmpty();

    // Columns a record is answered with (all but the password).
    static std::vector<const Column *> visibleColumns(const Table &table);

private:
    Json upsert(Connection &connection, const Table &table, const std::string &id, const Json &body);
    std::optional<Json> select(Connection &connection, const Table &table, const std::string &id);

    Database &m_database;
    const PasswordHasher &m_hasher;
};

// A stored value as answered for a column of that kind.
Json valueToJson(const Column &column, const Value &value);

} // namespace qnservice
