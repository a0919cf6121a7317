/*
 * Converts JSON bodies into stored column values and stored rows back into JSON answers for the
 * schema's tables, and builds the SQL for reading, writing and listing them. A write first turns
 * the body into one value per column in schema order, hashing any new password under a limited
 * slot, then runs one upsert inside the database's write call and reads the row back. A list
 * builds a Filter whose clauses and binds stay in the same order, narrows it by verifying password
 * candidates, counts the matches, reads one page from whichever end is nearer, then fetches each
 * join's rows for that page and writes the records straight into JSON text. Password columns are
 * never read back or answered.
 */
#include "record_store.h"

#include "answer_text.h"
#include "api_error.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <unordered_map>

namespace qnservice {

namespace {

// At most this many rows are verified against a password condition; the candidate query asks for
// one more, so that finding 33 rows shows the filter is too broad.
constexpr int passwordCandidateLimit = 32;
// Keys bound per IN list when fetching joined rows: 1000 keys are fetched by three statements of
// 400, 400 and 200.
constexpr std::size_t inListChunk = 400;

// Local time with milliseconds and no zone, in the form YYYY-MM-DDTHH:MM:SS.mmm, used as the "now"
// value for created_at.
std::string nowLocalIso()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    // n is what strftime wrote, so only those characters are copied; if strftime wrote nothing,
    // the result is just the dot and the milliseconds.
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    char out[48];
    std::snprintf(out, sizeof out, "%.*s.%03d", static_cast<int>(n), text, static_cast<int>(millis));
    return out;
}

// The whole text must be a base-10 integer: "12" gives 12, while "", "12a", " 12" and any value
// outside the int64 range give nullopt.
std::optional<std::int64_t> parseInteger(const std::string &text)
{
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

// The whole text must be consumed and the result finite: "1.5" gives 1.5, while "1.5x", "nan" and
// "1e400" (which overflows to infinity) are refused; strtod does accept leading whitespace.
std::optional<double> parseReal(const std::string &text)
{
    if (text.empty())
        return std::nullopt;
    char *end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Same key for the same value whatever storage class carried it.
std::string matchKey(const Value &v)
{
    // An integral double below 9e18 in magnitude takes the integer's key, so 3 and 3.0 both give
    // "3"; other doubles use to_string's six decimals, so 2.5 gives "2.500000". A string gives its
    // own text, so "3" also matches 3, and null gives an empty key.
    if (const auto *i = std::get_if<std::int64_t>(&v))
        return std::to_string(*i);
    if (const auto *d = std::get_if<double>(&v)) {
        if (std::floor(*d) == *d && std::fabs(*d) < 9.0e18)
            return std::to_string(static_cast<std::int64_t>(*d));
        return std::to_string(*d);
    }
    if (const auto *s = std::get_if<std::string>(&v))
        return *s;
    return {};
}

// A count's SQL and its bound values, each tagged with its type and length,
// so that two different counts never share a key.
std::string countKey(std::string sql, const std::vector<Value> &binds)
{
    // Each bind adds a NUL, one digit for its variant index and then length:text. With binds 5 and
    // "ab", the key is the SQL followed by a NUL, a digit, "1:5", another NUL, a digit and "2:ab".
    // Doubles are written as their bit pattern, so doubles that differ only past six decimals
    // still give different keys.
    for (const Value &v : binds) {
        std::string text;
        if (const auto *i = std::get_if<std::int64_t>(&v)) {
            text = std::to_string(*i);
        } else if (const auto *d = std::get_if<double>(&v)) {
            std::uint64_t bits = 0;
            std::memcpy(&bits, d, sizeof bits);
            text = std::to_string(bits);
        } else if (const auto *s = std::get_if<std::string>(&v)) {
            text = *s;
        }
        sql += '\0';
        sql += static_cast<char>('0' + v.index());
        sql += std::to_string(text.size()) + ':' + text;
    }
    return sql;
}

// The listed table is source -1 and is aliased "b"; join k gets "j" followed by k, so join 2
// becomes "j2".
std::string alias(int source)
{
    return source < 0 ? std::string("b") : "j" + std::to_string(source);
}

// rowid comes first, so readRow finds it at column 0 and the listed columns at 1..n.
std::string selectList(const std::string &tableAlias, const std::vector<const Column *> &columns)
{
    std::string out = tableAlias + ".rowid";
    for (const Column *c : columns)
        out += ", " + tableAlias + "." + sqlName(c->name);
    return out;
}

// Columns are compared by pointer, not by name.
std::size_t positionOf(const std::vector<const Column *> &columns, const Column *column)
{
    return static_cast<std::size_t>(std::find(columns.begin(), columns.end(), column) - columns.begin());
}

// The joins a set of joins needs to be reached from the listed table, in join order.
std::vector<int> withAncestors(const std::vector<ListJoin> &joins, std::set<int> wanted)
{
    // Each wanted join's parent links are followed up to the listed table (-1). The set returns
    // ascending join indexes: with j0 at the root, j1 under j0 and j2 under j1, wanting {2} gives
    // {0, 1, 2}.
    std::set<int> all;
    for (int k : wanted) {
        for (int at = k; at >= 0; at = joins[static_cast<std::size_t>(at)].parent)
            all.insert(at);
    }
    return {all.begin(), all.end()};
}

// "FROM t0 j0, t1 j1 WHERE j0.own = b.col AND j1.own = j0.col AND " for the given joins;
// without the links to the listed table when those are left to the caller.
std::string chainFromWhere(const std::vector<ListJoin> &joins, const std::vector<int> &chain,
                           bool skipRootLinks = false)
{
    // The text always ends in " AND ", so every caller must append a condition: orderBy appends
    // "1", and conditionFilter appends the matches. With skipRootLinks set, the root join stays in
    // FROM but its link to b is left out, because the IN form compares b's column with the
    // subquery's result instead.
    std::string from, links;
    for (int k : chain) {
        const ListJoin &j = joins[static_cast<std::size_t>(k)];
        from += (from.empty() ? "" : ", ") + sqlName(j.table->name) + " " + alias(k);
        if (skipRootLinks && j.parent < 0)
            continue;
        links += alias(k) + "." + sqlName(j.ownColumn->name) + " = " + alias(j.parent) + "."
            + sqlName(j.parentColumn->name) + " AND ";
    }
    return " FROM " + from + " WHERE " + links;
}

// JSON integers become int64, whether they were parsed as signed or unsigned; every other number
// becomes a double.
Value numberValue(const Json &v)
{
    if (v.is_number_unsigned())
        return static_cast<std::int64_t>(v.get<std::uint64_t>());
    if (v.is_number_integer())
        return v.get<std::int64_t>();
    return v.get<double>();
}

// Throws, and so never returns; storedValue relies on this so that its switch cases do not fall
// through.
[[noreturn]] void badField(const Column &column, const char *expected)
{
    throw ApiError(400, "field '" + column.name + "' must be " + expected);
}

// Returns the first password column of the table, or null when it has none.
const Column *passwordColumnOf(const Table &table)
{
    for (const Column &c : table.columns) {
        if (c.kind == ColumnKind::Password)
            return &c;
    }
    return nullptr;
}

// The list's order, or its exact reverse (ties are broken by rowid, so each
// order is total).
std::string orderBy(const ListQuery &query, bool reversed = false)
{
    // The direction flips when exactly one of descending and reversed is true: an ascending sort
    // read in reverse gives DESC. The rowid tie-break takes the same direction, so the reversed
    // order is the exact mirror of the normal one.
    const bool descending = query.sort && query.sort->descending;
    const std::string direction = descending != reversed ? " DESC" : " ASC";
    if (!query.sort)
        return " ORDER BY b.rowid" + direction;
    const ListSort &s = *query.sort;
    std::string order = " ORDER BY ";
    // For a joined sort, MIN or MAX is chosen by the sort alone and not by reversed, so a reversed
    // read keeps the same key per record and only flips the order.
    if (s.source < 0) {
        order += "b." + sqlName(s.column->name);
    } else {
        // A record sorts by the least (or, descending, the greatest) of its joined values.
        order += std::string("(SELECT ") + (s.descending ? "MAX(" : "MIN(") + alias(s.source) + "."
            + sqlName(s.column->name) + ")"
            + chainFromWhere(query.joins, withAncestors(query.joins, {s.source})) + "1)";
    }
    return order + direction + ", b.rowid" + direction;
}

// One read snapshot for everything a list reads.
class ReadSnapshot
{
public:
    // COMMIT runs in the destructor and its errors are swallowed, since a destructor must not
    // throw. The count, the page and the joins that list reads in between all see one snapshot of
    // the data.
    explicit ReadSnapshot(Connection &connection) : m_connection(connection) { m_connection.exec("BEGIN"); }
    ~ReadSnapshot()
    {
        try {
            m_connection.exec("COMMIT");
        } catch (...) {}
    }
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

private:
    Connection &m_connection;
};

} // namespace

// The binds follow the order of the ? marks across the clauses. Both forms of a clause take the
// same binds, so whereSql can switch forms without touching the binding.
struct RecordStore::Filter
{
    // A condition on joined rows has two equivalent forms with the same binds:
    // the record's link is in a set built once (cheap per listed row, costly to
    // build when the set is large), or a probe of the joined tables per listed
    // row (nothing to build, costly when few rows match). A clause on the
    // listed table itself has one form.
    struct Clause
    {
        std::string inSet;
        // Empty for a clause that has only one form; whereSql then uses inSet.
        std::string probe;
    };
    enum class Form { InSet, Probe };

    std::vector<Clause> clauses;
    std::vector<Value> binds;

    bool hasProbes() const
    {
        return std::any_of(clauses.begin(), clauses.end(), [](const Clause &c) { return !c.probe.empty(); });
    }

    // With no clauses the result is empty, so it can be appended after FROM as it stands.
    // Form::Probe uses the probe wherever a clause has one.
    std::string whereSql(Form form = Form::InSet) const
    {
        if (clauses.empty())
            return {};
        std::string out = " WHERE ";
        for (std::size_t i = 0; i < clauses.size(); ++i) {
            const Clause &c = clauses[i];
            out += (i ? " AND " : "") + (form == Form::Probe && !c.probe.empty() ? c.probe : c.inSet);
        }
        return out;
    }
};

// passwordSlots caps how many requests hash or verify passwords at the same time.
RecordStore::RecordStore(Database &database, const PasswordHasher &hasher, MediaAddresses media,
                         std::size_t passwordSlots)
    : m_database(database)
    , m_hasher(hasher)
    , m_media(std::move(media))
    , m_passwordWork(passwordSlots)
{}

// Every column except passwords, in schema order; this list fixes the SELECT list and the order of
// the values in each row.
std::vector<const Column *> RecordStore::visibleColumns(const Table &table)
{
    std::vector<const Column *> out;
    for (const Column &c : table.columns) {
        if (c.kind != ColumnKind::Password)
            out.push_back(&c);
    }
    return out;
}

// Booleans answer 1 or 0 from any stored number, so a stored 2 or 0.5 answers 1. Text columns pass
// through m_media.answered, and a boolean that holds a string falls through to the string case.
Json RecordStore::answered(const Column &column, const Value &value) const
{
    if (std::holds_alternative<std::nullptr_t>(value))
        return nullptr;
    if (column.kind == ColumnKind::Boolean) {
        if (const auto *i = std::get_if<std::int64_t>(&value))
            return *i != 0 ? 1 : 0;
        if (const auto *d = std::get_if<double>(&value))
            return *d != 0.0 ? 1 : 0;
    }
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return *i;
    if (const auto *d = std::get_if<double>(&value))
        return *d;
    if (column.kind == ColumnKind::Text)
        return m_media.answered(std::get<std::string>(value));
    return std::get<std::string>(value);
}

// Writes the same answer as answered, but directly as JSON text; m_media is consulted only when
// answersDifferently says the text would change, so unchanged text is not copied.
void RecordStore::appendAnswered(std::string &out, const Column &column, const Value &value) const
{
    if (std::holds_alternative<std::nullptr_t>(value)) {
        out += "null";
        return;
    }
    if (column.kind == ColumnKind::Boolean) {
        if (const auto *i = std::get_if<std::int64_t>(&value)) {
            out += *i != 0 ? '1' : '0';
            return;
        }
        if (const auto *d = std::get_if<double>(&value)) {
            out += *d != 0.0 ? '1' : '0';
            return;
        }
    }
    if (const auto *i = std::get_if<std::int64_t>(&value)) {
        appendAnswerInteger(out, *i);
        return;
    }
    if (const auto *d = std::get_if<double>(&value)) {
        appendAnswerValue(out, Json(*d));
        return;
    }
    const std::string &text = std::get<std::string>(value);
    if (column.kind == ColumnKind::Text && m_media.answersDifferently(text))
        appendAnswerString(out, m_media.answered(text));
    else
        appendAnswerString(out, text);
}

Json RecordStore::rowToJson(const std::vector<const Column *> &columns, const Row &row) const
{
    Json out = Json::object();
    reserveMembers(out, columns.size());
    // A table's column names are distinct: each member is appended, where
    // indexing the object would first compare the name with every member before it.
    auto &members = out.get_ref<Json::object_t &>();
    for (std::size_t i = 0; i < columns.size(); ++i)
        members.emplace_back(columns[i]->name, answered(*columns[i], row.values[i]));
    return out;
}

// With closed false the object stays open, so that appendRecords can add each join's member before
// closing it.
void RecordStore::appendRow(std::string &out, const std::vector<const Column *> &columns, const Row &row,
                            bool closed) const
{
    out += '{';
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0)
            out += ',';
        appendAnswerString(out, columns[i]->name);
        out += ':';
        appendAnswered(out, *columns[i], row.values[i]);
    }
    if (closed)
        out += '}';
}

namespace {

// Reads rowid from column 0 and the values from 1..columnCount, matching the layout of selectList.
template<typename RowType>
RowType readRow(const Statement &statement, std::size_t columnCount)
{
    RowType row;
    row.rowid = statement.integer(0);
    row.values.reserve(columnCount);
    for (std::size_t i = 0; i < columnCount; ++i)
        row.values.push_back(statement.value(static_cast<int>(i) + 1));
    return row;
}

} // namespace

// Does not wait: when every slot is taken the request fails at once with 503. The slot is held
// until the caller's returned Slot goes out of scope.
ConcurrencyLimiter::Slot RecordStore::passwordSlot()
{
    auto slot = m_passwordWork.tryEnter();
    if (!slot)
        throw ApiError(503, "the service is busy checking passwords; try again in a moment", 1);
    return std::move(*slot);
}

// Null is stored as null for every kind of column. A Text column stores strings through
// m_media.stored and numbers as their JSON text, so 12 is stored as "12".
Value RecordStore::storedValue(const Column &column, const JsonInput &body, const Json &v) const
{
    if (v.is_null())
        return nullptr;
    switch (column.kind) {
    case ColumnKind::Text:
        if (v.is_string())
            return m_media.stored(v.get<std::string>());
        if (v.is_number())
            return v.dump();
        badField(column, "a text");
    // A string is stored as its own text; any other JSON is taken from the member's raw text in
    // the body rather than re-serialised from the parsed value.
    case ColumnKind::JsonText:
        // Kept as the client sent it; never written out again from the parsed value.
        return v.is_string() ? v.get<std::string>() : std::string(body.memberText(column.name));
    case ColumnKind::Integer:
        // A whole float below 9e18 in magnitude is stored as an integer, so 4.0 becomes 4, while
        // 4.5 is stored as a double; strings are refused.
        if (v.is_number_float()) {
            const double d = v.get<double>();
            if (std::floor(d) == d && std::fabs(d) < 9.0e18)
                return static_cast<std::int64_t>(d);
            return d;
        }
        if (v.is_number())
            return numberValue(v);
        badField(column, "an integer");
    case ColumnKind::Number:
        if (v.is_number())
            return numberValue(v);
        // A numeric string is parsed as an integer first: "7" becomes 7, "7.25" becomes 7.25, and
        // "abc" is refused with 400.
        if (v.is_string()) {
            const std::string s = v.get<std::string>();
            if (auto i = parseInteger(s))
                return *i;
            if (auto d = parseReal(s))
                return *d;
        }
        badField(column, "a number");
    case ColumnKind::Boolean:
        if (v.is_boolean())
            return std::int64_t(v.get<bool>() ? 1 : 0);
        // Any nonzero number means true, so 0.5 is stored as 1.
        if (v.is_number())
            return std::int64_t(v.get<double>() != 0.0 ? 1 : 0);
        if (v.is_string()) {
            const std::string s = v.get<std::string>();
            if (s == "1" || s == "true")
                return std::int64_t(1);
            if (s == "0" || s == "false")
                return std::int64_t(0);
        }
        badField(column, "true or false");
    // Passwords never reach this point, because writeValues handles them itself; this case yields
    // null.
    case ColumnKind::Password:
        break;
    }
    return nullptr;
}

// Turns a condition's text into a value of the column's stored form: "10" becomes 10 and "1.5"
// becomes 1.5, while text that does not parse, such as "x" for a number or "yes" for a boolean, is
// bound as text. Text columns go through m_media.stored, so a condition is compared in the same
// form as the stored value.
Value RecordStore::conditionValue(const Column &column, const std::string &text) const
{
    switch (column.kind) {
    case ColumnKind::Boolean:
        if (text == "true" || text == "1")
            return std::int64_t(1);
        if (text == "false" || text == "0")
            return std::int64_t(0);
        return text;
    case ColumnKind::Integer:
    case ColumnKind::Number:
        if (auto i = parseInteger(text))
            return *i;
        if (auto d = parseReal(text))
            return *d;
        return text;
    case ColumnKind::Text:
        return m_media.stored(text);
    case ColumnKind::JsonText:
    case ColumnKind::Password:
        break;
    }
    return text;
}

// Looks the record up by its id column and returns nullopt when no row has that id; password
// columns are left out of the answer.
std::optional<Json> RecordStore::select(Connection &connection, const Table &table, const std::string &id)
{
    const auto columns = visibleColumns(table);
    Statement statement(connection,
                        "SELECT " + selectList("b", columns) + " FROM " + sqlName(table.name)
                            + " b WHERE b.\"id\" = ?");
    statement.bind(1, id);
    if (!statement.step())
        return std::nullopt;
    return rowToJson(columns, readRow<Row>(statement, columns.size()));
}

std::optional<Json> RecordStore::get(const Table &table, const std::string &id)
{
    Connection connection = m_database.connect();
    return select(connection, table, id);
}

// Yields one value per column in schema order, plus "now" when there is a created_at column,
// matching the parameters of upsert. The id argument always replaces the body's id. A missing
// member is written as NULL, except that password and created_at then keep their stored values
// through COALESCE in upsert. Hashing happens here, before any write begins.
std::vector<Value> RecordStore::writeValues(const Table &table, const std::string &id, const JsonInput &body)
{
    const Json &record = body.value();
    if (!record.is_object())
        throw ApiError(400, "the body must be a JSON object");
    if (id.empty())
        throw ApiError(400, "the record id is empty");
    std::vector<Value> values;
    values.reserve(table.columns.size());
    for (const Column &c : table.columns) {
        const auto member = record.find(c.name);
        if (c.name == "id") {
            values.emplace_back(id);
        } else if (member == record.end()) {
            values.emplace_back(nullptr);
        } else if (c.kind == ColumnKind::Password) {
            // A write without a new password keeps the stored hash.
            if (!member->is_null() && !member->is_string())
                badField(c, "a text");
            // Null or an empty string keeps the stored hash; any other string is hashed while a
            // password slot is held.
            const bool newPassword = member->is_string() && !member->get<std::string>().empty();
            if (newPassword) {
                const auto slot = passwordSlot();
                values.emplace_back(m_hasher.hash(member->get<std::string>()));
            } else {
                values.emplace_back(nullptr);
            }
        } else {
            values.push_back(storedValue(c, body, *member));
        }
    }
    // Only created_at's placeholder refers to the extra ?n+1, so without that column the value is
    // not appended and nothing refers to ?n+1.
    if (table.column("created_at"))
        values.emplace_back(nowLocalIso());
    return values;
}

// For columns id, name and created_at, the SQL is INSERT (id, name, created_at) VALUES (?1, ?2,
// COALESCE(?3, ?4)) ON CONFLICT(id) DO UPDATE SET name = excluded.name, created_at = COALESCE(?3,
// table.created_at). When id is the only column, nothing can be updated, so a conflict does
// nothing.
Json RecordStore::upsert(Connection &connection, const Table &table, const std::string &id,
                         std::vector<Value> values)
{
    // Numbered parameters: ?1..?n are the columns in schema order, ?n+1 is "now".
    const std::string now = "?" + std::to_string(table.columns.size() + 1);
    std::string names, placeholders, updates;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const Column &c = table.columns[i];
        const std::string param = "?" + std::to_string(i + 1);
        const bool managedTime = c.name == "created_at";
        names += (i ? ", " : "") + sqlName(c.name);
        placeholders += (i ? ", " : "") + (managedTime ? "COALESCE(" + param + ", " + now + ")" : param);
        // The id is the conflict target, so it is never in the SET list.
        if (c.name == "id")
            continue;
        const std::string target = sqlName(c.name);
        updates += updates.empty() ? "" : ", ";
        if (c.kind == ColumnKind::Password || managedTime)
            updates += target + " = COALESCE(" + param + ", " + sqlName(table.name) + "." + target + ")";
        else
            updates += target + " = excluded." + target;
    }
    std::string sql = "INSERT INTO " + sqlName(table.name) + " (" + names + ") VALUES (" + placeholders + ")";
    sql +=
        updates.empty() ? " ON CONFLICT(\"id\") DO NOTHING" : " ON CONFLICT(\"id\") DO UPDATE SET " + updates;
    Statement statement(connection, std::move(sql));
    statement.bindAll(values);
    statement.run();
    // Read back on the same connection inside the write, so the answer shows the stored values,
    // including the kept hash and created_at.
    auto stored = select(connection, table, id);
    if (!stored)
        throw DatabaseError("record vanished after its write");
    return std::move(*stored);
}

Json RecordStore::put(const Table &table, const std::string &id, const JsonInput &body)
{
    // Values are built, and any password hashed, before the write call is entered.
    std::vector<Value> values = writeValues(table, id, body);
    return m_database.write(
        [&](Connection &connection) { return upsert(connection, table, id, std::move(values)); });
}

Json RecordStore::put(const Table &table, const std::string &id, const Json &body)
{
    return put(table, id, JsonInput::fromValue(body));
}

Json RecordStore::create(const Table &table, const JsonInput &body)
{
    std::string id;
    if (body.value().is_object()) {
        // The id comes from "id" and then "uid", using the first non-empty string; otherwise a new
        // UUID is generated.
        for (const char *key : {"id", "uid"}) {
            const auto it = body.value().find(key);
            if (it != body.value().end() && it->is_string() && !it->get<std::string>().empty()) {
                id = it->get<std::string>();
                break;
            }
        }
    }
    if (id.empty())
        id = newUuid();
    std::vector<Value> values = writeValues(table, id, body);
    return m_database.write([&](Connection &connection) {
        // The existence check and the upsert run in the same write call, so an existing id gives
        // 409 instead of updating the record.
        if (select(connection, table, id))
            throw ApiError(409, "a record with this id already exists");
        return upsert(connection, table, id, std::move(values));
    });
}

bool RecordStore::remove(const Table &table, const std::string &id)
{
    return m_database.write([&](Connection &connection) {
        Statement statement(connection, "DELETE FROM " + sqlName(table.name) + " WHERE \"id\" = ?");
        statement.bind(1, id);
        statement.run();
        // sqlite3_changes counts the rows changed by the last statement on this connection, so the
        // result is true only when a record was deleted.
        return sqlite3_changes(connection.handle()) > 0;
    });
}

// Password conditions are skipped here; matchPasswords handles them later. Conditions on the
// listed table become single-form clauses. Joined conditions are grouped by their root join, the
// one whose parent is the listed table, so that all conditions in one branch must hold for the
// same combination of joined rows.
RecordStore::Filter RecordStore::conditionFilter(const ListQuery &query)
{
    Filter filter;
    std::map<int, std::vector<const ListCondition *>> joinedByRoot;
    for (const ListCondition &c : query.conditions) {
        if (c.column->kind == ColumnKind::Password)
            continue;
        if (c.source < 0) {
            filter.clauses.push_back({"b." + sqlName(c.column->name) + " = ?", {}});
            filter.binds.push_back(conditionValue(*c.column, c.value));
            continue;
        }
        int root = c.source;
        while (query.joins[static_cast<std::size_t>(root)].parent >= 0)
            root = query.joins[static_cast<std::size_t>(root)].parent;
        joinedByRoot[root].push_back(&c);
    }
    // Per branch of joins hanging off the listed table: the record's linking value
    // must be among those reached by one combination of joined rows that satisfies
    // every condition of that branch. The set form is uncorrelated, so SQLite
    // builds each set once; the probe form is the same test for one record.
    for (const auto &[root, conditions] : joinedByRoot) {
        std::set<int> sources;
        for (const ListCondition *c : conditions)
            sources.insert(c->source);
        const std::vector<int> chain = withAncestors(query.joins, sources);
        const ListJoin &rootJoin = query.joins[static_cast<std::size_t>(root)];
        std::string matches;
        for (const ListCondition *c : conditions) {
            matches += std::string(matches.empty() ? "" : " AND ") + alias(c->source) + "."
                + sqlName(c->column->name) + " = ?";
            // Binds are pushed in the same order as the ? marks of this clause, and the clauses
            // are pushed in map order, so the two orders stay aligned.
            filter.binds.push_back(conditionValue(*c->column, c->value));
        }
        filter.clauses.push_back({"b." + sqlName(rootJoin.parentColumn->name) + " IN (SELECT " + alias(root)
                                      + "." + sqlName(rootJoin.ownColumn->name)
                                      + chainFromWhere(query.joins, chain, true) + matches + ")",
                                  "EXISTS (SELECT 1" + chainFromWhere(query.joins, chain) + matches + ")"});
    }
    return filter;
}

void RecordStore::matchPasswords(Connection &connection, const Table &table,
                                 const std::vector<std::string> &passwords, Filter &filter)
{
    // Hashes cannot be compared in SQL: verify the few candidates the other
    // conditions leave, and refuse a match that is not narrowed down first.
    const Column *passwordColumn = passwordColumnOf(table);
    // Runs with the filter built so far, in its set form, and asks for 33 rows at most. A stored
    // hash that is null or not text becomes an empty string.
    Statement candidates(connection,
                         "SELECT b.rowid, b." + sqlName(passwordColumn->name) + " FROM " + sqlName(table.name)
                             + " b" + filter.whereSql() + " LIMIT "
                             + std::to_string(passwordCandidateLimit + 1));
    candidates.bindAll(filter.binds);
    std::vector<std::pair<std::int64_t, std::string>> found;
    while (candidates.step()) {
        const Value hash = candidates.value(1);
        found.emplace_back(candidates.integer(0),
                           std::holds_alternative<std::string>(hash) ? std::get<std::string>(hash) : "");
    }
    if (found.size() > static_cast<std::size_t>(passwordCandidateLimit))
        throw ApiError(400, "a password match needs narrower filters");
    std::string in;
    if (!found.empty()) {
        const auto slot = passwordSlot();
        for (const auto &[rowid, storedHash] : found) {
            // Named apart from the binding: clang before 16 cannot capture a binding in a lambda.
            const std::string &hash = storedHash;
            // A candidate matches only when every password condition verifies against its hash.
            const bool all = std::all_of(passwords.begin(), passwords.end(),
                                         [&](const std::string &p) { return m_hasher.verify(hash, p); });
            if (all) {
                in += in.empty() ? "?" : ", ?";
                filter.binds.push_back(rowid);
            }
        }
    }
    // Matching rowids are added as binds after all the earlier ones, in the order of their ?
    // marks. When none match, the clause "0" makes the list empty, and no slot is taken when there
    // were no candidates.
    filter.clauses.push_back({in.empty() ? "0" : "b.rowid IN (" + in + ")", {}});
}

// The steps are, in order: filter, password narrowing, count, page, joins and text. The count must
// come before the page, because the choice of end depends on the total.
ListPage RecordStore::list(const Table &table, const ListQuery &query)
{
    Connection connection = m_database.connect();
    const ReadSnapshot snapshot(connection);
    const std::string base = " FROM " + sqlName(table.name) + " b";

    Filter filter = conditionFilter(query);
    std::vector<std::string> passwords;
    for (const ListCondition &c : query.conditions) {
        if (c.column->kind == ColumnKind::Password)
            passwords.push_back(c.value);
    }
    if (!passwords.empty())
        matchPasswords(connection, table, passwords, filter);

    ListPage page;
    {
        // A total counted earlier in a snapshot of the same data version is this snapshot's total too.
        std::string countSql = "SELECT COUNT(*)" + base + filter.whereSql();
        // A cached total is reused only under the same data version and the same key, which is the
        // SQL plus every bind.
        const std::uint32_t version = connection.dataVersion();
        std::string key = countKey(countSql, filter.binds);
        if (const auto kept = connection.counts().find(version, key)) {
            page.total = *kept;
        } else {
            Statement count(connection, std::move(countSql));
            count.bindAll(filter.binds);
            if (count.step())
                page.total = count.integer(0);
            connection.counts().store(version, std::move(key), page.total);
        }
    }

    const auto columns = visibleColumns(table);
    std::vector<Row> rows;
    {
        // An offset walks every row before it. A page in the back half is
        // read from the end instead, in reverse order, and turned round: the
        // count above is of the same snapshot, so both ends agree.
        const std::int64_t offset = std::int64_t(query.page - 1) * query.perPage;
        // For total 100, 10 per page and page 8, the offset is 70. Then 70 - (100 - 70 - 10) = 50
        // > 0, so the page is read from the end with limit 10 and skip 20, in reverse, giving rows
        // 79..70, which are then turned back round. For total 95 and page 10, the limit is 5 and
        // the skip is 0. An offset at or past the total reads from the front and finds nothing.
        const bool fromEnd = offset < page.total && offset - (page.total - offset - query.perPage) > 0;
        std::int64_t limit = query.perPage;
        std::int64_t skip = offset;
        if (fromEnd) {
            limit = std::min<std::int64_t>(query.perPage, page.total - offset);
            skip = std::max<std::int64_t>(0, page.total - offset - query.perPage);
        }
        // reach is how many rows in order must be passed before the page is complete.
        const auto form = walksInOrder(connection, table, query, filter, skip + limit, page.total)
            ? Filter::Form::Probe
            : Filter::Form::InSet;
        Statement select(connection,
                         "SELECT " + selectList("b", columns) + base + filter.whereSql(form)
                             + orderBy(query, fromEnd) + " LIMIT ? OFFSET ?");
        select.bindAll(filter.binds);
        // LIMIT and OFFSET are bound after every filter bind.
        const int next = static_cast<int>(filter.binds.size()) + 1;
        select.bind(next, limit);
        select.bind(next + 1, skip);
        while (select.step())
            rows.push_back(readRow<Row>(select, columns.size()));
        if (fromEnd)
            std::reverse(rows.begin(), rows.end());
    }
    // Joined rows are fetched only for the records on this page.
    const std::vector<Joined> joined = query.joins.empty() || rows.empty()
        ? std::vector<Joined>{}
        : fetchJoins(connection, query, columns, rows);
    page.count = rows.size();
    appendRecords(page.data, query, columns, rows, joined);
    return page;
}

// With reach 20, 10000 as the largest rowid and 5000 matching rows, 20 * 10000 / 5000 = 40 ≤
// 10000, so the probe form is chosen. With reach 10 and 10 matching rows, 10 * 10000 / 10 = 10000
// > 20, so the set form is built instead.
bool RecordStore::walksInOrder(Connection &connection, const Table &table, const ListQuery &query,
                               const Filter &filter, std::int64_t reach, std::int64_t matching)
{
    // Walking the table in rowid order and probing each row stops after about
    // reach / density rows; the set form builds the whole matching set and
    // sorts it. Walk when that is clearly the smaller job. Other orders have
    // no index to walk, and the largest rowid is a cheap bound on the size.
    if (query.sort || !filter.hasProbes() || matching <= 0)
        return false;
    Statement last(connection, "SELECT MAX(rowid) FROM " + sqlName(table.name));
    const std::int64_t rows = last.step() ? last.integer(0) : 0;
    return static_cast<double>(reach) * static_cast<double>(rows) / static_cast<double>(matching)
        <= 2.0 * static_cast<double>(matching);
}

// Joins are handled in index order, and a nested join reads its parent's result, so each parent
// must come before its children. A joined row may sit under several records. Each record's rows
// are sorted by rowid.
std::vector<RecordStore::Joined> RecordStore::fetchJoins(Connection &connection, const ListQuery &query,
                                                         const std::vector<const Column *> &columns,
                                                         const std::vector<Row> &rows)
{
    // Joined rows, join by join: each join matches the rows its parent reached
    // for the same listed record.
    std::vector<Joined> fetched(query.joins.size());
    for (std::size_t k = 0; k < query.joins.size(); ++k) {
        const ListJoin &join = query.joins[k];
        Joined &out = fetched[k];
        out.columns = visibleColumns(*join.table);
        out.perRecord.resize(rows.size());

        // For a root join, this is the listed record's linking value; for a nested join, it is the
        // linking value of every parent row that was matched to that record.
        auto parentValues = [&](std::size_t record) {
            std::vector<const Value *> values;
            if (join.parent < 0) {
                values.push_back(&rows[record].values[positionOf(columns, join.parentColumn)]);
            } else {
                const Joined &parent = fetched[static_cast<std::size_t>(join.parent)];
                const std::size_t at = positionOf(parent.columns, join.parentColumn);
                for (std::size_t i : parent.perRecord[record])
                    values.push_back(&parent.rows[i].values[at]);
            }
            return values;
        };

        std::vector<Value> keys;
        std::set<std::string> seenKeys;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (const Value *v : parentValues(r)) {
                // Nulls never match. Keys are deduplicated by matchKey, so 3 and 3.0 are bound
                // only once.
                if (!std::holds_alternative<std::nullptr_t>(*v) && seenKeys.insert(matchKey(*v)).second)
                    keys.push_back(*v);
            }
        }

        std::unordered_map<std::string, std::vector<std::size_t>> byKey;
        const std::size_t ownAt = positionOf(out.columns, join.ownColumn);
        for (std::size_t start = 0; start < keys.size(); start += inListChunk) {
            const std::size_t n = std::min(inListChunk, keys.size() - start);
            std::string in;
            for (std::size_t i = 0; i < n; ++i)
                in += i ? ", ?" : "?";
            Statement select(connection,
                             "SELECT " + selectList("j", out.columns) + " FROM " + sqlName(join.table->name)
                                 + " j WHERE j." + sqlName(join.ownColumn->name) + " IN (" + in + ")");
            for (std::size_t i = 0; i < n; ++i)
                select.bind(static_cast<int>(i) + 1, keys[start + i]);
            while (select.step()) {
                out.rows.push_back(readRow<Row>(select, out.columns.size()));
                byKey[matchKey(out.rows.back().values[ownAt])].push_back(out.rows.size() - 1);
            }
        }

        for (std::size_t r = 0; r < rows.size(); ++r) {
            // The set merges rows reached through several parent rows that share a key, so each
            // row is listed once.
            std::set<std::size_t> matched;
            for (const Value *v : parentValues(r)) {
                if (std::holds_alternative<std::nullptr_t>(*v))
                    continue;
                if (auto it = byKey.find(matchKey(*v)); it != byKey.end())
                    matched.insert(it->second.begin(), it->second.end());
            }
            std::vector<std::size_t> ordered(matched.begin(), matched.end());
            std::sort(ordered.begin(), ordered.end(),
                      [&](std::size_t a, std::size_t b) { return out.rows[a].rowid < out.rows[b].rowid; });
            out.perRecord[r] = std::move(ordered);
        }
    }
    return fetched;
}

// A record's text has the form {columns..., "joined table": [{...}, ...]}, with one array per join
// in join order. The reserve is a guess of 256 bytes per record for each part.
void RecordStore::appendRecords(std::string &out, const ListQuery &query,
                                const std::vector<const Column *> &columns, const std::vector<Row> &rows,
                                const std::vector<Joined> &joined) const
{
    // Each record: its columns, then each join's rows under the joined
    // table's name. A query joins a table at most once and never the listed
    // one, and no column bears a table's name, so the names are distinct.
    out.reserve(out.size() + rows.size() * 256 * (1 + joined.size()));
    out += '[';
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r > 0)
            out += ',';
        appendRow(out, columns, rows[r], false);
        for (std::size_t k = 0; k < joined.size(); ++k) {
            out += ',';
            appendAnswerString(out, query.joins[k].table->name);
            out += ":[";
            const std::vector<std::size_t> &own = joined[k].perRecord[r];
            for (std::size_t i = 0; i < own.size(); ++i) {
                if (i > 0)
                    out += ',';
                appendRow(out, joined[k].columns, joined[k].rows[own[i]]);
            }
            out += ']';
        }
        out += '}';
    }
    out += ']';
}

// Visits every row in rowid order, one JSON object at a time; visit runs while the statement is
// still being stepped.
void RecordStore::forEach(const Table &table, const std::function<void(const Json &)> &visit)
{
    Connection connection = m_database.connect();
    const auto columns = visibleColumns(table);
    Statement statement(connection,
                        "SELECT " + selectList("b", columns) + " FROM " + sqlName(table.name)
                            + " b ORDER BY b.rowid");
    while (statement.step())
        visit(rowToJson(columns, readRow<Row>(statement, columns.size())));
}

// Stops at the first table that holds a row; the result is true only when every schema table is
// empty.
bool RecordStore::isEmpty()
{
    Connection connection = m_database.connect();
    for (const Table &t : Schema::tables()) {
        Statement statement(connection, "SELECT 1 FROM " + sqlName(t.name) + " LIMIT 1");
        if (statement.step())
            return false;
    }
    return true;
}

} // namespace qnservice
