/*
 * Turns a raw query string into a ListQuery whose tables and columns are all resolved against the
 * schema. parseQueryString splits and percent-decodes the pairs. ListQuery::parse sorts them into
 * paging, sort, join and filter keys, then resolves joins in ascending index order with
 * resolveJoin, and only after that resolves filters and the sort through Resolver, so those may
 * name any joined table. A source of -1 means the listed table and any other value is a join
 * index; resolveJoin also uses -3 internally for the table being joined.
 */
#include "list_query.h"

#include "api_error.h"

#include <charconv>
#include <map>

namespace qnservice {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A missing value, an empty one or one with trailing non-digits is a 400; a leading minus parses,
// and the callers clamp the result.
int parseCount(const std::string &name, const std::optional<std::string> &value)
{
    int out = 0;
    const std::string text = value.value_or("");
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw ApiError(400, "'" + name + "' must be a whole number");
    return out;
}

struct PendingJoin
{
    std::optional<std::string> table, from, to;
};

// A name split at its first '.': ("", name) when unqualified.
std::pair<std::string, std::string> splitQualified(const std::string &name)
{
    // Only the first dot splits, so "a.b.c" gives ("a", "b.c").
    const auto dot = name.find('.');
    if (dot == std::string::npos)
        return {"", name};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

class Resolver
{
public:
    Resolver(const Table &base, const std::vector<ListJoin> &joins) : m_base(base), m_joins(joins) {}

    // The source (-1 base, else join index) and column a possibly qualified name denotes.
    std::pair<int, const Column *> resolve(const std::string &name, const std::string &where) const
    {
        const auto [tableName, columnName] = splitQualified(name);
        int source = -1;
        const Table *table = &m_base;
        if (!tableName.empty() && tableName != m_base.name) {
            // -2 marks that no join was found; resolveJoin refuses a table joined twice, so at
            // most one index can match.
            source = -2;
            for (std::size_t i = 0; i < m_joins.size(); ++i) {
                if (m_joins[i].table->name == tableName) {
                    source = static_cast<int>(i);
                    table = m_joins[i].table;
                }
            }
            if (source == -2) {
                // A table the schema knows but the query never joined gets its own message,
                // distinct from the one for an unknown name.
                if (Schema::table(tableName))
                    throw ApiError(400, "table '" + tableName + "' in " + where + " is not joined");
                throw ApiError(400, "unknown table '" + tableName + "' in " + where);
            }
        }
        const Column *column = table->column(columnName);
        if (!column)
            throw ApiError(400, "unknown column '" + name + "' in " + where);
        return {source, column};
    }

private:
    const Table &m_base;
    const std::vector<ListJoin> &m_joins;
};

ListJoin resolveJoin(const Table &base, const std::vector<ListJoin> &earlier, const std::string &index,
                     const PendingJoin &pending)
{
    const std::string where = "joins[" + index + "]";
    if (!pending.table || !pending.from || !pending.to)
        throw ApiError(400, where + " needs table, from and to");
    const Table *table = Schema::table(*pending.table);
    if (!table)
        throw ApiError(400, "unknown table '" + *pending.table + "' in " + where);
    if (table == &base)
        throw ApiError(400, where + " joins the listed table to itself");
    if (base.column(table->name))
        throw ApiError(400, where + ": '" + table->name + "' is also a column of " + base.name);
    for (const ListJoin &j : earlier) {
        if (j.table == table)
            throw ApiError(400, "table '" + table->name + "' is joined twice");
    }

    // One side names the joined table (an unqualified "from" does), the other
    // the listed table or an earlier join (an unqualified "to" names the listed one).
    auto side = [&](const std::string &name, bool isFrom) -> std::pair<int, const Column *> {
        auto [tableName, columnName] = splitQualified(name);
        if (tableName.empty())
            tableName = isFrom ? table->name : base.name;
        if (tableName == table->name) {
            const Column *c = table->column(columnName);
            if (!c)
                throw ApiError(400, "unknown column '" + name + "' in " + where);
            // -3 tags the joined table itself; the Resolver below knows only the listed table and
            // earlier joins, so neither side can refer to a later join.
            return {-3, c};
        }
        return Resolver(base, earlier).resolve(tableName + "." + columnName, where);
    };
    const auto from = side(*pending.from, true);
    const auto to = side(*pending.to, false);
    ListJoin join;
    join.table = table;
    // Listing orders with joins[0][table]=users, from=id and to=user_id: from becomes users.id
    // (-3) and to becomes orders.user_id (-1), so ownColumn is users.id, parent is -1 and
    // parentColumn is orders.user_id. Either side may name the joined table, but both naming it or
    // neither naming it is refused.
    if (from.first == -3 && to.first != -3) {
        join.ownColumn = from.second;
        join.parent = to.first;
        join.parentColumn = to.second;
    } else if (to.first == -3 && from.first != -3) {
        join.ownColumn = to.second;
        join.parent = from.first;
        join.parentColumn = from.second;
    } else {
        throw ApiError(400,
                       where + " must link '" + table->name + "' to the listed table or an earlier join");
    }
    if (join.ownColumn->kind == ColumnKind::Password || join.parentColumn->kind == ColumnKind::Password)
        throw ApiError(400, where + " cannot link on a password");
    return join;
}

} // namespace

std::string decodeQueryComponent(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // '+' decodes to a space and %XX decodes only when two hex digits follow, so "a%2Fb+c"
        // gives "a/b c", while "%zz" or a trailing "%4" stays literal.
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0
                   && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

QueryPairs parseQueryString(const std::string &query)
{
    QueryPairs out;
    std::size_t start = 0;
    // The <= lets the part after the last '&' be handled; empty parts, as in "a&&b" or after a
    // trailing '&', are dropped.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string part = query.substr(start, end - start);
        // Key and value are decoded only after the split, so an encoded %3D or %26 stays inside
        // them; "a=" gives an empty value and a bare "a" gives none.
        if (!part.empty()) {
            const auto eq = part.find('=');
            if (eq == std::string::npos)
                out.emplace_back(decodeQueryComponent(part), std::nullopt);
            else
                out.emplace_back(decodeQueryComponent(part.substr(0, eq)),
                                 decodeQueryComponent(part.substr(eq + 1)));
        }
        start = end + 1;
    }
    return out;
}

ListQuery ListQuery::parse(const Table &table, const QueryPairs &pairs)
{
    ListQuery query;
    // The std::map orders joins by index, so joins[1] may come before joins[0] in the query;
    // indices need not be contiguous, and joins[5] on its own becomes join 0.
    std::map<int, PendingJoin> pendingJoins;
    std::vector<std::pair<std::string, std::string>> filters; // name, value (bare keys dropped)
    std::vector<std::string> bareNames;
    std::optional<std::string> sortBy;

    for (const auto &[key, value] : pairs) {
        if (key == "page") {
            // Values below 1 become page 1; for example, page=-4 gives 1.
            query.page = std::max(1, parseCount(key, value));
        } else if (key == "per_page") {
            const int n = parseCount(key, value);
            // per_page=0 falls back to 20, and per_page=5000 is capped at 1000.
            query.perPage = n < 1 ? defaultPerPage : std::min(n, maxPerPage);
        } else if (key == "sort_by") {
            // An empty sort_by is ignored, and a later sort_by replaces an earlier one.
            if (value && !value->empty())
                sortBy = *value;
        } else if (key.rfind("joins[", 0) == 0) {
            // joins[<i>][table|from|to]
            const auto close = key.find(']');
            // "joins[" is six characters, so "joins[2][from]" gives index "2" and rest "[from]"; a
            // key without ']' yields an empty index, which is refused below.
            const std::string index = close == std::string::npos ? "" : key.substr(6, close - 6);
            const std::string rest = close == std::string::npos ? "" : key.substr(close + 1);
            int i = 0;
            const auto [end, ec] = std::from_chars(index.data(), index.data() + index.size(), i);
            // Indices run from 0 to 64, and a repeated key for the same field overwrites the
            // earlier value.
            if (index.empty() || ec != std::errc() || end != index.data() + index.size() || i < 0 || i > 64)
                throw ApiError(400, "malformed join key '" + key + "'");
            PendingJoin &pending = pendingJoins[i];
            if (rest == "[table]")
                pending.table = value.value_or("");
            else if (rest == "[from]")
                pending.from = value.value_or("");
            else if (rest == "[to]")
                pending.to = value.value_or("");
            else
                throw ApiError(400, "malformed join key '" + key + "'");
        } else if (key.rfind("wheres[", 0) == 0) {
            // There must be at least one name character between "wheres[" and the final ']', so
            // "wheres[]" is refused, while "wheres[users.email]" gives the name users.email.
            if (key.size() < 9 || key.back() != ']')
                throw ApiError(400, "malformed where key '" + key + "'");
            const std::string name = key.substr(7, key.size() - 8);
            if (value)
                filters.emplace_back(name, *value);
            else
                bareNames.push_back(name);
        } else {
            // Any other key is a filter on a column, so an unrecognised parameter fails as an
            // unknown column.
            if (value)
                filters.emplace_back(key, *value);
            else
                bareNames.push_back(key);
        }
    }

    // Each join is resolved against only the joins before it, so its parent is -1 or a smaller
    // index.
    for (const auto &[index, pending] : pendingJoins)
        query.joins.push_back(resolveJoin(table, query.joins, std::to_string(index), pending));

    const Resolver resolver(table, query.joins);
    // Bare keys are only checked to name a real column and are otherwise dropped.
    for (const std::string &name : bareNames)
        resolver.resolve(name, "the filters");
    for (const auto &[name, value] : filters) {
        const auto [source, column] = resolver.resolve(name, "the filters");
        // A password can be matched on the listed table only; a password column of a joined table
        // is refused.
        if (column->kind == ColumnKind::Password && source != -1)
            throw ApiError(400, "a password can only be matched on the listed table");
        query.conditions.push_back({source, column, value});
    }
    if (sortBy) {
        ListSort sort;
        std::string name = *sortBy;
        // A leading '-' means descending, so "-users.name" sorts by users.name in descending
        // order.
        if (name.front() == '-') {
            sort.descending = true;
            name.erase(0, 1);
        }
        const auto [source, column] = resolver.resolve(name, "sort_by");
        if (column->kind == ColumnKind::Password)
            throw ApiError(400, "cannot sort by a password");
        sort.source = source;
        sort.column = column;
        query.sort = sort;
    }
    return query;
}

} // namespace qnservice
