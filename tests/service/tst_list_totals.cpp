// A list's total and its pages follow every committed write, however often
// the same list was asked for before: records entering and leaving a filter
// on the listed table and on a joined one, inserted, replaced and deleted,
// and a refused write in between.

#include "service_http.h"

#include <QtTest>

#include <array>

using namespace Qt::StringLiterals;

namespace {

struct Lists
{
    std::int64_t all = 0, notDeleted = 0, inSemester1 = 0;
};

// Every user; those not deleted; those with a subscription to semester s1.
const std::array<QString, 3> filters{
    QString(),
    u"&is_deleted=0"_s,
    u"&joins[0][table]=subscriptions&joins[0][from]=subscriptions.userId&joins[0][to]=users.id"
    "&wheres[subscriptions.semester_id]=s1"_s,
};

} // namespace

class TestListTotals : public QObject
{
    Q_OBJECT

private:
    QnServiceProcess m_service;

    // The total of a list, after checking that its pages hold exactly that
    // many records: all on one page, and the last of pages of two (which is
    // read from the end, by the total).
    std::int64_t total(const QString &filter)
    {
        const HttpResult whole = api(m_service, u"rest/users?per_page=1000"_s + filter);
        if (whole.status != 200) {
            qWarning() << filter << whole.status << whole.body;
            return -1;
        }
        const Json page = whole.json();
        const std::int64_t n = page["total"].get<std::int64_t>();
        if (static_cast<std::int64_t>(page["data"].size()) != n) {
            qWarning() << filter << "answers" << page["data"].size() << "records with a total of" << n;
            return -1;
        }
        const std::int64_t lastPage = std::max<std::int64_t>(1, (n + 1) / 2);
        const Json last = api(m_service, u"rest/users?per_page=2&page=%1"_s.arg(lastPage) + filter).json();
        const std::int64_t onLast = n == 0 ? 0 : n - (lastPage - 1) * 2;
        if (last["total"] != n || static_cast<std::int64_t>(last["data"].size()) != onLast) {
            qWarning() << filter << "last page disagrees:" << QString::fromStdString(last.dump());
            return -1;
        }
        return n;
    }

    Lists totals() { return {total(filters[0]), total(filters[1]), total(filters[2])}; }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        for (int i = 1; i <= 6; ++i) {
            QVERIFY(m_service.put(u"users"_s, u"u%1"_s.arg(i),
                                  {{"name", "User " + std::to_string(i)}, {"is_deleted", i == 6}}));
        }
        QVERIFY(m_service.put(u"semesters"_s, u"s1"_s, {{"name", "Sem 1"}}));
        QVERIFY(m_service.put(u"semesters"_s, u"s2"_s, {{"name", "Sem 2"}}));
        QVERIFY(m_service.put(u"subscriptions"_s, u"sa"_s, {{"userId", "u1"}, {"semester_id", "s1"}}));
        QVERIFY(m_service.put(u"subscriptions"_s, u"sb"_s, {{"userId", "u2"}, {"semester_id", "s1"}}));
        QVERIFY(m_service.put(u"subscriptions"_s, u"sc"_s, {{"userId", "u3"}, {"semester_id", "s2"}}));
        QVERIFY(m_service.put(u"subscriptions"_s, u"sd"_s, {{"userId", "u4"}, {"semester_id", "s1"}}));
    }

    void totalsFollowEachWrite_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("expectedStatus");
        QTest::addColumn<int>("allDelta");
        QTest::addColumn<int>("notDeletedDelta");
        QTest::addColumn<int>("inSemester1Delta");
        // Rows run in order on one service; each delta is against the row before.
        QTest::newRow("listed record inserted")
            << QByteArray("PUT") << u"users/u7"_s << QByteArray(R"({"is_deleted":false})") << 200 << 1 << 1
            << 0;
        QTest::newRow("listed record leaves the filter")
            << QByteArray("PUT") << u"users/u7"_s << QByteArray(R"({"is_deleted":true})") << 200 << 0 << -1
            << 0;
        QTest::newRow("listed record enters the filter")
            << QByteArray("PUT") << u"users/u6"_s << QByteArray(R"({"is_deleted":false})") << 200 << 0 << 1
            << 0;
        QTest::newRow("listed record deleted")
            << QByteArray("DELETE") << u"users/u1"_s << QByteArray() << 200 << -1 << -1 << -1;
        QTest::newRow("joined record inserted")
            << QByteArray("PUT") << u"subscriptions/se"_s
            << QByteArray(R"({"userId":"u5","semester_id":"s1"})") << 200 << 0 << 0 << 1;
        QTest::newRow("joined record leaves the filter")
            << QByteArray("PUT") << u"subscriptions/sb"_s
            << QByteArray(R"({"userId":"u2","semester_id":"s2"})") << 200 << 0 << 0 << -1;
        QTest::newRow("joined record enters the filter")
            << QByteArray("PUT") << u"subscriptions/sc"_s
            << QByteArray(R"({"userId":"u3","semester_id":"s1"})") << 200 << 0 << 0 << 1;
        QTest::newRow("joined record deleted")
            << QByteArray("DELETE") << u"subscriptions/sd"_s << QByteArray() << 200 << 0 << 0 << -1;
        QTest::newRow("refused write")
            << QByteArray("POST") << u"users"_s << QByteArray(R"({"id":"u2"})") << 409 << 0 << 0 << 0;
        QTest::newRow("write after a refused one")
            << QByteArray("PUT") << u"users/u8"_s << QByteArray(R"({"is_deleted":false})") << 200 << 1 << 1
            << 0;
    }

    void totalsFollowEachWrite()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, expectedStatus);
        QFETCH(int, allDelta);
        QFETCH(int, notDeletedDelta);
        QFETCH(int, inSemester1Delta);

        // Asked for twice, so that the second answer may come from whatever the first one kept.
        const Lists before = totals();
        const Lists again = totals();
        QCOMPARE(again.all, before.all);
        QCOMPARE(again.notDeleted, before.notDeleted);
        QCOMPARE(again.inSemester1, before.inSemester1);
        QVERIFY(before.all > 0 && before.notDeleted > 0 && before.inSemester1 > 0);

        const Json json = body.isEmpty() ? Json() : Json::parse(body.toStdString());
        QCOMPARE(api(m_service, u"rest/"_s + path, verb, json).status, expectedStatus);

        const Lists after = totals();
        QCOMPARE(after.all, before.all + allDelta);
        QCOMPARE(after.notDeleted, before.notDeleted + notDeletedDelta);
        QCOMPARE(after.inSemester1, before.inSemester1 + inSemester1Delta);
    }
};

QTEST_GUILESS_MAIN(TestListTotals)
#include "tst_list_totals.moc"
