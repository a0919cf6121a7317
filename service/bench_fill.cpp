/*
 * Fills the database with synthetic rows inside one transaction: one course, one department and
 * eight semesters, then for each i below count a user, a subscription and a transaction, all tied
 * to one semester. Each insert is prepared once and reset and rebound per row, so a large count
 * does not re-prepare SQL. ANALYZE runs last, after the commit.
 */
#include "bench_fill.h"

#include <string>

namespace qnservice {

void fillBenchData(Database &database, int count)
{
    Connection connection = database.connect();
    inTransaction(connection, [&] {
        connection.exec("INSERT INTO \"courses\" (\"id\", \"name\") VALUES ('bench-course', 'Bench course')");
        connection.exec("INSERT INTO \"departments\" (\"id\", \"name\", \"course_id\") "
                        "VALUES ('bench-dept', 'Bench department', 'bench-course')");
        // Users are spread round-robin over the semesters by i % semesters; for example, user 10
        // gets bench-sem-2.
        constexpr int semesters = 8;
        {
            // This statement is built on the raw handle, so it is finalized when this inner scope
            // ends.
            Statement s(connection.handle(),
                        "INSERT INTO \"semesters\" (\"id\", \"name\", \"department_id\", "
                        "\"price\", \"subscription_month\") VALUES (?, ?, 'bench-dept', 100, 3)");
            for (int i = 0; i < semesters; ++i) {
                // The reset comes before the binds, so the statement can run again with fresh
                // values.
                s.reset();
                s.bind(1, "bench-sem-" + std::to_string(i));
                s.bind(2, "Semester " + std::to_string(i + 1));
                s.run();
            }
        }
        Statement user(
            connection.handle(),
            "INSERT INTO \"users\" (\"id\", \"name\", \"phone\", \"type\", \"is_admin\", \"is_deleted\", "
            "\"created_at\") VALUES (?, ?, ?, 'student', 0, 0, '2026-01-01T00:00:00.000')");
        Statement subscription(
            connection.handle(),
            "INSERT INTO \"subscriptions\" (\"id\", \"userId\", \"time\", \"semester_id\", "
            "\"expiryTime\") VALUES (?, ?, 1767225600000, ?, 1774998000000)");
        Statement transaction(
            connection.handle(),
            "INSERT INTO \"transactions\" (\"id\", \"amount\", \"student_id\", \"studentName\", "
            "\"semester_id\", \"status\", \"description\", \"meta_data\", \"time\") "
            "VALUES (?, 100.0, ?, ?, ?, 'SUCCESS', 'Subscription', '{}', 1767225600000)");
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            const std::string uid = "bench-user-" + n;
            const std::string semester = "bench-sem-" + std::to_string(i % semesters);
            user.reset();
            user.bind(1, uid);
            user.bind(2, "User " + n);
            // 9000000000 does not fit in an int, so the literal is 64-bit; i = 5 gives
            // "+919000000005", a distinct number per user.
            user.bind(3, "+91" + std::to_string(9000000000LL + i));
            user.run();
            subscription.reset();
            subscription.bind(1, "bench-sub-" + n);
            subscription.bind(2, uid);
            subscription.bind(3, semester);
            subscription.run();
            transaction.reset();
            transaction.bind(1, "bench-tr-" + n);
            transaction.bind(2, uid);
            transaction.bind(3, "User " + n);
            transaction.bind(4, semester);
            transaction.run();
        }
    });
    // This runs after the commit, so the planner statistics cover the new rows.
    connection.exec("ANALYZE");
}

} // namespace qnservice
