#pragma once

// The one description of every table the service stores: which endpoints
// exist, which columns each has and how each column's values travel. Request
// validation, SQL generation, JSON encoding and the export all read this.

#include <string>
#include <string_view>
#include <vector>

namespace qnservice {

enum class ColumnKind {
    Text, // JSON text
    Integer, // JSON integer (millisecond times, counts)
    Number, // JSON integer or real, kept as sent
    Boolean, // stored 0/1, answered as the numbers 1/0; clients send true/false
    JsonText, // a text holding JSON; a JSON value sent in its place is stored as its text
    Password, // argon2id hash; never answered, matched by verification
};

struct Column
{
    std::string name;
    ColumnKind kind = ColumnKind::Text;
    bool indexed = false; // foreign keys and lookup columns
};

struct Table
{
    std::string name;
    std::vector<Column> columns; // "id" first, the primary key

    const Column *column(std::string_view columnName) const;
    bool hasPassword() const;
};

class Schema
{
public:
    static const std::vector<Table> &tables();
    static const Table *table(std::string_view name);
    // CREATE TABLE / CREATE INDEX statements, idempotent.
    static std::vector<std::string> ddl();
};

// "name" → "\"name\"". Only ever applied to names taken from the schema.
std::string sqlName(std::string_view identifier);

} // namespace qnservice
