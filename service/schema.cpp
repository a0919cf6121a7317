/*
 * Builds the fixed table list once and answers lookups and DDL from it. makeTables spells out
 * every table through small column helpers, and Schema::tables keeps the result in a
 * function-local static. Table and column lookups return pointers into that static vector, so they
 * stay valid for the program's life. ddl walks the same list to emit one CREATE TABLE per table
 * followed by its indexes, and sqlName quotes every identifier it splices in.
 */
#include "schema.h"

namespace qnservice {

namespace {

// Each helper fills Column in member order (name, kind, indexed); only key sets indexed, which ddl
// turns into indexes.
Column text(const char *name)
{
    return {name, ColumnKind::Text, false};
}
Column key(const char *name)
{
    return {name, ColumnKind::Text, true};
}
Column integer(const char *name)
{
    return {name, ColumnKind::Integer, false};
}
Column number(const char *name)
{
    return {name, ColumnKind::Number, false};
}
Column flag(const char *name)
{
    return {name, ColumnKind::Boolean, false};
}
Column jsonText(const char *name)
{
    return {name, ColumnKind::JsonText, false};
}

// The column order here is the order ddl creates columns in; each table lists "id" first, and ddl
// gives the column named "id" the primary key.
std::vector<Table> makeTables()
{
    return {
        {"courses", {text("id"), text("name"), text("image"), text("description")}},
        {"departments", {text("id"), text("name"), text("image"), key("course_id"), text("description")}},
        {"semesters",
         {text("id"), text("name"), text("image"), key("department_id"), text("description"),
          integer("price"), integer("subscription_month")}},
        {"subjects", {text("id"), text("name"), text("image"), key("semester_id"), text("description")}},
        {"chapters",
         {text("id"), text("name"), text("image"), key("subject_id"), key("semester_id"), text("video_link"),
          flag("is_free"), text("description")}},
        {"notes",
         {text("id"), text("pdf_link"), key("chapter_id"), key("subject_id"), key("semester_id"),
          text("description"), flag("share"), flag("is_mcq")}},
        {"live_class",
         {text("id"), text("name"), text("image"), text("link"), integer("time"), flag("isFree"),
          key("semester_id"), text("description")}},
        {"banners", {text("id"), text("image")}},
        {"mock_tests",
         {text("id"), text("name"), text("description"), text("start_time"), text("end_time"),
          flag("is_free"), number("price"), number("negative_marks")}},
        {"quiz_questions",
         {text("id"), key("test_id"), text("question"), text("options"), text("correct_index"),
          text("image_url")}},
        {"my_mock_tests",
         {text("id"), key("test_id"), key("user_id"), text("status"), text("start_time"), text("end_time"),
          key("tr_id"), text("result"), jsonText("answers")}},
        {"subscriptions",
         {text("id"), key("userId"), integer("time"), key("semester_id"), integer("expiryTime")}},
        {"transactions",
         {text("id"), number("amount"), key("student_id"), text("studentName"), text("studentPhone"),
          key("semester_id"), text("ref"), jsonText("meta_data"), text("status"), text("description"),
          integer("time")}},
        {"users",
         {text("id"),
          text("name"),
          key("phone"),
          text("type"),
          text("class"),
          text("university"),
          text("collage"),
          text("city"),
          text("email"),
          {"password", ColumnKind::Password, false},
          flag("is_admin"),
          text("token"),
          flag("is_deleted"),
          text("created_at"),
          text("updated_at"),
          text("device_id")}},
        {"config",
         {text("id"), text("upi"), text("upiName"), text("androidVersion"), text("iosVersion"),
          text("forceMessage"), flag("isForceUpdate"), flag("isMentanance"), text("mentananceMessage"),
          jsonText("categories"), jsonText("departments")}},
        {"notifications",
         {text("id"), text("title"), text("body"), text("image"), text("receiver"), text("type"),
          jsonText("data"), text("created_at")}},
    };
}

// Integer and Boolean share INTEGER, so a Boolean is stored as a 0/1 integer; Text, JsonText and
// Password all break out to the TEXT return, as would any kind not listed.
const char *sqlType(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Integer:
    case ColumnKind::Boolean:
        return "INTEGER";
    case ColumnKind::Number:
        return "NUMERIC";
    case ColumnKind::Text:
    case ColumnKind::JsonText:
    case ColumnKind::Password:
        break;
    }
    return "TEXT";
}

} // namespace

// Linear scan by exact, case-sensitive name; returns the first match, or nullptr when the table
// has no such column.
const Column *Table::column(std::string_view columnName) const
{
    for (const Column &c : columns) {
        if (c.name == columnName)
            return &c;
    }
    return nullptr;
}

bool Table::hasPassword() const
{
    for (const Column &c : columns) {
        if (c.kind == ColumnKind::Password)
            return true;
    }
    return false;
}

const std::vector<Table> &Schema::tables()
{
    // Built on first call; a function-local static is initialized once even when threads race to
    // it, and it never changes after.
    static const std::vector<Table> all = makeTables();
    return all;
}

const Table *Schema::table(std::string_view name)
{
    for (const Table &t : tables()) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

std::vector<std::string> Schema::ddl()
{
    std::vector<std::string> out;
    for (const Table &t : tables()) {
        std::string create = "CREATE TABLE IF NOT EXISTS " + sqlName(t.name) + " (";
        bool first = true;
        for (const Column &c : t.columns) {
            if (!first)
                create += ", ";
            first = false;
            create += sqlName(c.name) + " " + sqlType(c.kind);
            // Matched by name, not position: a table without a column called "id" would get no
            // primary key.
            if (c.name == "id")
                create += " PRIMARY KEY NOT NULL";
        }
        create += ")";
        out.push_back(create);
        std::vector<const Column *> links;
        for (const Column &c : t.columns) {
            // Each indexed column gets its own index and joins links, which the pair loop below
            // uses.
            if (c.indexed) {
                out.push_back("CREATE INDEX IF NOT EXISTS " + sqlName("idx_" + t.name + "_" + c.name) + " ON "
                              + sqlName(t.name) + " (" + sqlName(c.name) + ")");
                links.push_back(&c);
            }
        }
        // A filter on one link of a table that a join reaches by another
        // (subscriptions of a semester → their users) is answered from an
        // index alone when the index holds both links.
        for (const Column *filtered : links) {
            // Every ordered pair of distinct links gets one index, both orders included: chapters,
            // with subject_id and semester_id, gets idx_chapters_subject_id_semester_id and
            // idx_chapters_semester_id_subject_id. A table with n links gets n + n(n-1) indexes,
            // so notes, with three, gets 9.
            for (const Column *reached : links) {
                if (filtered == reached)
                    continue;
                out.push_back("CREATE INDEX IF NOT EXISTS "
                              + sqlName("idx_" + t.name + "_" + filtered->name + "_" + reached->name) + " ON "
                              + sqlName(t.name) + " (" + sqlName(filtered->name) + ", "
                              + sqlName(reached->name) + ")");
            }
        }
    }
    return out;
}

std::string sqlName(std::string_view identifier)
{
    // Each double quote is doubled inside the surrounding quotes: a"b becomes "a""b".
    std::string out = "\"";
    for (char ch : identifier) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    out += '"';
    return out;
}

} // namespace qnservice
