#pragma once

// The list query of rest/<endpoint>, parsed from the raw query string and
// checked against the schema. Every table and column named here points into
// the schema; nothing the client wrote is kept as a name.

#include "schema.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qnservice {

// Decoded key/value pairs in order; a bare key (no "=") has no value.
using QueryPairs = std::vector<std::pair<std::string, std::optional<std::string>>>;

QueryPairs parseQueryString(const std::string &query);
std::string decodeQueryComponent(const std::string &text);

struct ListJoin
{
    const Table *table = nullptr;
    const Column *ownColumn = nullptr; // column of the joined table
    int parent = -1; // -1: the listed table, else the index of an earlier join
    const Column *parentColumn = nullptr; // column of the parent it matches
};

struct ListCondition
{
    int source = -1; // -1: the listed table, else a join index
    const Column *column = nullptr;
    std::string value; // as written in the query
};

struct ListSort
{
    int source = -1;
    const Column *column = nullptr;
    bool descending = false;
};

struct ListQuery
{
    static constexpr int defaultPerPage = 20;
    static constexpr int maxPerPage = 1000;

    int page = 1;
    int perPage = defaultPerPage;
    std::vector<ListJoin> joins;
    std::vector<ListCondition> conditions;
    std::optional<ListSort> sort;

    // Throws ApiError(400) for unknown names, malformed joins and bad numbers.
    static ListQuery parse(const Table &table, const QueryPairs &pairs);
};

} // namespace qnservice
