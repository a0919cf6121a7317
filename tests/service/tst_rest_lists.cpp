// List queries of rest/<endpoint> against a real qn-service: the page
// envelope, filters, wheres, joins (chained too), sort, and refused names.

#include "service_http.h"

#include <QtTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

class TestRestLists : public QObject
{
    Q_OBJECT

private:
    // One service serves every slot, and QtTest runs the slots in declaration order, so later
    // slots see earlier writes: the chapter ch5 and the w* banners are added only after the list
    // checks that count chapters and banners.
    QnServiceProcess m_service;

    Json list(const QString &endpointAndQuery, const QByteArray &verb = "GET")
    {
        const HttpResult r = api(m_service, QStringLiteral("rest/") + endpointAndQuery, verb);
        // The status and body are logged but the JSON is still returned, so the caller's
        // comparisons fail with visible context.
        if (r.status != 200)
            qWarning() << "status" << r.status << r.body;
        return r.json();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        auto put = [this](const char *endpoint, const char *id, const Json &record) {
            return m_service.put(QString::fromLatin1(endpoint), QString::fromLatin1(id), record);
        };
        // Zero-padded two-digit ids (i = 7 gives "b07") keep id order and storage order alike; 25
        // banners make three pages of 10.
        for (int i = 1; i <= 25; ++i) {
            const QString id = QStringLiteral("b%1").arg(i, 2, 10, QLatin1Char('0'));
            QVERIFY(m_service.put(QStringLiteral("banners"), id,
                                  Json{{"id", id.toStdString()}, {"image", "x.png"}}));
        }
        // A chain of courses, departments, semesters, subjects, chapters and notes, plus users and
        // their subscriptions; ch4 points at sub2, which is never written.
        QVERIFY(put("courses", "c1", {{"name", "Course 1"}}));
        QVERIFY(put("courses", "c2", {{"name", "Course 2"}}));
        QVERIFY(put("departments", "d1", {{"name", "Dept 1"}, {"course_id", "c1"}}));
        QVERIFY(put("departments", "d2", {{"name", "Dept 2"}, {"course_id", "c2"}}));
        QVERIFY(put("semesters", "s1", {{"name", "Sem 1"}, {"department_id", "d1"}, {"price", 100}}));
        QVERIFY(put("semesters", "s2", {{"name", "Sem 2"}, {"department_id", "d2"}, {"price", 200}}));
        QVERIFY(put("subjects", "sub1", {{"name", "Maths"}, {"semester_id", "s1"}}));
        QVERIFY(put("chapters", "ch1", {{"name", "Beta"}, {"subject_id", "sub1"}, {"is_free", true}}));
        QVERIFY(put("chapters", "ch2", {{"name", "Alpha"}, {"subject_id", "sub1"}, {"is_free", false}}));
        QVERIFY(put("chapters", "ch3", {{"name", "Gamma"}, {"subject_id", "sub1"}, {"is_free", false}}));
        QVERIFY(put("chapters", "ch4", {{"name", "Other"}, {"subject_id", "sub2"}, {"is_free", 1}}));
        QVERIFY(put("notes", "n1", {{"chapter_id", "ch1"}, {"subject_id", "sub1"}, {"is_mcq", false}}));
        QVERIFY(put("notes", "n2", {{"chapter_id", "ch1"}, {"subject_id", "sub1"}, {"is_mcq", true}}));
        QVERIFY(put("notes", "n3", {{"chapter_id", "ch2"}, {"subject_id", "sub1"}, {"is_mcq", false}}));
        QVERIFY(put("users", "u1", {{"name", "Zed"}, {"phone", "+1 2"}, {"is_deleted", false}}));
        QVERIFY(put("users", "u2", {{"name", "Amy"}, {"phone", "+91 555"}, {"is_deleted", false}}));
        QVERIFY(put("users", "u3", {{"name", "Bob"}, {"phone", "+1 22"}, {"is_deleted", true}}));
        QVERIFY(put("subscriptions", "sa", {{"userId", "u1"}, {"semester_id", "s1"}, {"time", 1000}}));
        QVERIFY(put("subscriptions", "sb", {{"userId", "u2"}, {"semester_id", "s2"}, {"time", 2000}}));
        QVERIFY(put("subscriptions", "sc", {{"userId", "u2"}, {"semester_id", "s1"}, {"time", 3000}}));
    }

    void envelopeHasExactKeys()
    {
        const Json page = list(QStringLiteral("banners?per_page=10&page=2"));
        QStringList keys;
        for (const auto &item : page.items())
            keys << QString::fromStdString(item.key());
        // Compared as an ordered list, so the expected names appear in the order items() yields
        // the object's keys, alphabetical here.
        QCOMPARE(keys,
                 QStringList(
                     {QStringLiteral("current_page"), QStringLiteral("data"),
                      QStringLiteral("first_page_url"), QStringLiteral("from"), QStringLiteral("last_page"),
                      QStringLiteral("last_page_url"), QStringLiteral("links"),
                      QStringLiteral("next_page_url"), QStringLiteral("path"), QStringLiteral("per_page"),
                      QStringLiteral("prev_page_url"), QStringLiteral("to"), QStringLiteral("total")}));
        const std::string path = m_service.baseUrl().toStdString() + "rest/banners";
        QCOMPARE(page["path"], Json(path));
        // Page URLs carry only ?page=N on the bare path, without per_page: page 2 of 3 gives prev
        // page 1, next page 3 and last page 3.
        QCOMPARE(page["prev_page_url"], Json(path + "?page=1"));
        QCOMPARE(page["next_page_url"], Json(path + "?page=3"));
        QCOMPARE(page["first_page_url"], Json(path + "?page=1"));
        QCOMPARE(page["last_page_url"], Json(path + "?page=3"));
        QStringList labels;
        QString active;
        for (const Json &link : page["links"]) {
            labels << QString::fromStdString(link["label"].get<std::string>());
            if (link["active"].get<bool>())
                active = labels.last();
        }
        // One link per page between the Previous and Next links, and only the current page is
        // marked active.
        QCOMPARE(labels,
                 QStringList({QStringLiteral("&laquo; Previous"), QStringLiteral("1"), QStringLiteral("2"),
                              QStringLiteral("3"), QStringLiteral("Next &raquo;")}));
        QCOMPARE(active, QStringLiteral("2"));
    }

    void pagingArithmetic_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("count");
        QTest::addColumn<Json>("from");
        QTest::addColumn<Json>("to");
        QTest::addColumn<int>("lastPage");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("hasNext");
        QTest::addColumn<bool>("hasPrev");

        // from is (page - 1) * per_page + 1 and to is capped at total: page 3 of 25 banners at 10
        // per page gives 21 and 25 with 5 rows.
        QTest::newRow("first") << u"banners?per_page=10&page=1"_s << 10 << Json(1) << Json(10) << 3 << 25
                               << true << false;
        QTest::newRow("last partial")
            << u"banners?per_page=10&page=3"_s << 5 << Json(21) << Json(25) << 3 << 25 << false << true;
        // Past the last page the data is empty and from and to are null, while last_page and total
        // still describe the list.
        QTest::newRow("beyond last") << u"banners?per_page=10&page=4"_s << 0 << Json(nullptr) << Json(nullptr)
                                     << 3 << 25 << false << true;
        // Without parameters the page size is 20, so 25 banners span 2 pages.
        QTest::newRow("defaults") << u"banners"_s << 20 << Json(1) << Json(20) << 2 << 25 << true << false;
        // No notifications are written by setup; an empty table still reports last_page 1.
        QTest::newRow("empty table") << u"notifications?per_page=20&page=1"_s << 0 << Json(nullptr)
                                     << Json(nullptr) << 1 << 0 << false << false;
        // An oversized per_page still answers all 25 banners on one page.
        QTest::newRow("capped per_page")
            << u"banners?per_page=100000"_s << 25 << Json(1) << Json(25) << 1 << 25 << false << false;
    }

    void pagingArithmetic()
    {
        QFETCH(QString, query);
        QFETCH(int, count);
        QFETCH(Json, from);
        QFETCH(Json, to);
        QFETCH(int, lastPage);
        QFETCH(int, total);
        QFETCH(bool, hasNext);
        QFETCH(bool, hasPrev);
        const Json page = list(query);
        QCOMPARE(int(page["data"].size()), count);
        QCOMPARE(page["from"], from);
        QCOMPARE(page["to"], to);
        QCOMPARE(page["last_page"].get<int>(), lastPage);
        QCOMPARE(page["total"].get<int>(), total);
        QCOMPARE(!page["next_page_url"].is_null(), hasNext);
        QCOMPARE(!page["prev_page_url"].is_null(), hasPrev);
    }

    // An empty list keeps three links: Previous and Next with null URLs around an active page "1".
    void emptyPageLinksStillNameOnePage()
    {
        const Json page = list(QStringLiteral("notifications"));
        QCOMPARE(page["links"].size(), std::size_t(3));
        QCOMPARE(page["links"][1]["label"], Json("1"));
        QCOMPARE(page["links"][1]["active"], Json(true));
        QVERIFY(page["links"][0]["url"].is_null());
        QVERIFY(page["links"][2]["url"].is_null());
    }

    // The ids a filtered or sorted list answers, in their order.
    void filtersAndSorting_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("filter: top-level equality")
            << u"chapters?subject_id=sub1"_s << QStringList{u"ch1"_s, u"ch2"_s, u"ch3"_s};
        // A key without '=' adds no condition, so all four chapters remain, ch4 included.
        QTest::newRow("filter: bare key is no filter")
            << u"chapters?subject_id"_s << QStringList{u"ch1"_s, u"ch2"_s, u"ch3"_s, u"ch4"_s};
        // is_free=1 matches both the stored true of ch1 and the stored 1 of ch4.
        QTest::newRow("filter: boolean as number")
            << u"chapters?is_free=1"_s << QStringList{u"ch1"_s, u"ch4"_s};
        QTest::newRow("filter: boolean as word")
            << u"chapters?is_free=false&subject_id=sub1"_s << QStringList{u"ch2"_s, u"ch3"_s};
        QTest::newRow("filter: number filters as sent")
            << u"notes?subject_id=sub1&is_mcq=0"_s << QStringList{u"n1"_s, u"n3"_s};
        // '+' decodes to a space and %2B to '+', and the match is exact: "+1 2" finds u1 but not
        // u3's "+1 22".
        QTest::newRow("filter: where with plus and space")
            << u"users?wheres[phone]=%2B1+2"_s << QStringList{u"u1"_s};
        QTest::newRow("filter: where with encoded brackets")
            << u"users?wheres%5Bphone%5D=%2B91%20555"_s << QStringList{u"u2"_s};
        // u3 matches the phone but its is_deleted is true, so the two conditions together match
        // nobody.
        QTest::newRow("filter: where and filter together")
            << u"users?phone=%2B1+22&wheres[is_deleted]=0"_s << QStringList{};
        QTest::newRow("filter: bare where is no filter")
            << u"users?wheres[phone]"_s << QStringList{u"u1"_s, u"u2"_s, u"u3"_s};
        // An empty value is a filter on empty text, and no user has an empty phone.
        QTest::newRow("filter: empty value matches empty text") << u"users?phone="_s << QStringList{};
        QTest::newRow("filter: qualified with listed table")
            << u"chapters?chapters.name=Gamma"_s << QStringList{u"ch3"_s};
        // Names Alpha (ch2), Beta (ch1), Gamma (ch3) give this ascending order.
        QTest::newRow("sort: ascending qualified") << u"chapters?subject_id=sub1&sort_by=chapters.name"_s
                                                   << QStringList{u"ch2"_s, u"ch1"_s, u"ch3"_s};
        QTest::newRow("sort: descending")
            << u"chapters?subject_id=sub1&sort_by=-name"_s << QStringList{u"ch3"_s, u"ch1"_s, u"ch2"_s};
        QTest::newRow("sort: integer column")
            << u"subscriptions?sort_by=-time"_s << QStringList{u"sc"_s, u"sb"_s, u"sa"_s};
        // Sorted by the joined semester's price: sb's s2 costs 200, while sa and sc share s1 at
        // 100 and are expected as sc, then sa.
        QTest::newRow("sort: joined column")
            << u"subscriptions?joins[0][table]=semesters&joins[0][from]=semesters.id"
               "&joins[0][to]=subscriptions.semester_id&sort_by=-semesters.price"_s
            << QStringList{u"sb"_s, u"sc"_s, u"sa"_s};
        QTest::newRow("sort: empty sort_by is storage order")
            << u"chapters?subject_id=sub1&sort_by="_s << QStringList{u"ch1"_s, u"ch2"_s, u"ch3"_s};
        // Pages in the back half are read from the end: the same records in the same order.
        QTest::newRow("page: back half, storage order")
            << u"chapters?per_page=1&page=3"_s << QStringList{u"ch3"_s};
        // Descending names give Other, Gamma, Beta, Alpha, so the second page of three holds only
        // Alpha's ch2.
        QTest::newRow("page: last and partial, descending")
            << u"chapters?per_page=3&page=2&sort_by=-name"_s << QStringList{u"ch2"_s};
        // Sorted sub1 chapters are ch2, ch1, ch3; the second page of two holds ch3 alone.
        QTest::newRow("page: back half, filtered")
            << u"chapters?subject_id=sub1&sort_by=name&per_page=2&page=2"_s << QStringList{u"ch3"_s};
        // Every banner has the same image, so the sort ties throughout and the last page must
        // still list b21 to b25 in storage order.
        QTest::newRow("page: ties in storage order from the end")
            << u"banners?per_page=10&page=3&sort_by=image"_s
            << QStringList{u"b21"_s, u"b22"_s, u"b23"_s, u"b24"_s, u"b25"_s};
        // The joined-sort order sb, sc, sa split into pages of two leaves sa on page 2.
        QTest::newRow("page: back half, joined sort")
            << u"subscriptions?joins[0][table]=semesters&joins[0][from]=semesters.id"
               "&joins[0][to]=subscriptions.semester_id&sort_by=-semesters.price&per_page=2&page=2"_s
            << QStringList{u"sa"_s};
    }

    void filtersAndSorting()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        QCOMPARE(idsOf(list(query)["data"]), ids);
    }

    void joinAttachesMatchingRows()
    {
        // Join listings use PATCH; each note whose chapter_id equals the chapter's id is attached
        // under the joined table's name.
        const Json page =
            list(u"chapters?subject_id=sub1&joins[0][table]=notes&joins[0][from]=notes.chapter_id"
                 "&joins[0][to]=chapters.id&sort_by=chapters.name"_s,
                 "PATCH");
        QCOMPARE(idsOf(page["data"]), QStringList({u"ch2"_s, u"ch1"_s, u"ch3"_s}));
        QCOMPARE(idsOf(page["data"][0]["notes"]), QStringList{u"n3"_s});
        QCOMPARE(idsOf(page["data"][1]["notes"]), QStringList({u"n1"_s, u"n2"_s}));
        // A chapter without notes gets an empty array rather than no member.
        QVERIFY(page["data"][2]["notes"].is_array());
        QCOMPARE(page["data"][2]["notes"].size(), std::size_t(0));
    }

    void chainedJoinsAttachFlat()
    {
        // Each join's to column names the listed table or an earlier join: users, then
        // subscriptions, then semesters.
        const QString joins =
            u"joins[0][table]=subscriptions&joins[0][from]=subscriptions.userId&joins[0][to]=users.id"
            "&joins[1][table]=semesters&joins[1][from]=semesters.id"
            "&joins[1][to]=subscriptions.semester_id"
            "&joins[2][table]=departments&joins[2][from]=departments.id"
            "&joins[2][to]=semesters.department_id"_s;
        const Json page = list(u"users?per_page=20&page=1&"_s + joins, "PATCH");
        QCOMPARE(idsOf(page["data"]), QStringList({u"u1"_s, u"u2"_s, u"u3"_s}));
        // u2 holds sb (s2 via d2) and sc (s1 via d1), so each joined level sits flat on the user
        // with both rows.
        const Json &u2 = page["data"][1];
        QCOMPARE(idsOf(u2["subscriptions"]), QStringList({u"sb"_s, u"sc"_s}));
        QCOMPARE(idsOf(u2["semesters"]), QStringList({u"s1"_s, u"s2"_s}));
        QCOMPARE(idsOf(u2["departments"]), QStringList({u"d1"_s, u"d2"_s}));
        // u3 has no subscriptions, so the deeper joins also yield an empty array.
        QCOMPARE(idsOf(page["data"][2]["departments"]), QStringList{});

        // A where on a joined table keeps the records with at least one matching joined row.
        QCOMPARE(idsOf(list(u"users?"_s + joins + u"&wheres[departments.course_id]=c2"_s, "PATCH")["data"]),
                 QStringList{u"u2"_s});
        // Semester s1 is reached by u1's sa and u2's sc.
        QCOMPARE(
            idsOf(list(u"users?"_s + joins + u"&wheres[subscriptions.semester_id]=s1"_s, "PATCH")["data"]),
            QStringList({u"u1"_s, u"u2"_s}));
        const Json filtered = list(
            u"users?"_s + joins + u"&wheres[semesters.department_id]=d1&wheres[departments.course_id]=c1"_s,
            "PATCH");
        // Both conditions hold for u1 (sa, s1, d1, c1) and for u2 (sc, s1, d1, c1), so the total
        // is 2.
        QCOMPARE(filtered["total"], Json(2));
        QCOMPARE(idsOf(list(u"users?"_s + joins + u"&wheres[departments.course_id]=none"_s, "PATCH")["data"]),
                 QStringList{});
    }

    void joinedWheresPageAlike_data()
    {
        QTest::addColumn<QString>("wheres");
        QTest::newRow("one join") << u"wheres[subscriptions.semester_id]=s1"_s;
        QTest::newRow("a chain, two conditions")
            << u"wheres[semesters.department_id]=d1&wheres[departments.course_id]=c1"_s;
        QTest::newRow("joined and own") << u"wheres[subscriptions.semester_id]=s1&wheres[is_deleted]=0"_s;
        QTest::newRow("one record matches") << u"wheres[departments.course_id]=c2"_s;
        QTest::newRow("nothing matches") << u"wheres[subscriptions.semester_id]=none"_s;
    }

    // A small page of a large match is read by walking the table in order and
    // testing each record, a large page by collecting the matching set first:
    // the pages one record at a time, from either end, are the whole list's.
    void joinedWheresPageAlike()
    {
        QFETCH(QString, wheres);
        const QString joins =
            u"joins[0][table]=subscriptions&joins[0][from]=subscriptions.userId&joins[0][to]=users.id"
            "&joins[1][table]=semesters&joins[1][from]=semesters.id"
            "&joins[1][to]=subscriptions.semester_id"
            "&joins[2][table]=departments&joins[2][from]=departments.id"
            "&joins[2][to]=semesters.department_id&"_s;
        const Json whole = list(u"users?per_page=20&"_s + joins + wheres, "PATCH");
        const QStringList all = idsOf(whole["data"]);
        QCOMPARE(whole["total"], Json(all.size()));
        QStringList paged;
        // One page per matched record; with nothing matching the loop never runs and only the zero
        // total is checked.
        for (int page = 1; page <= all.size(); ++page) {
            const Json one = list(u"users?per_page=1&page=%1&"_s.arg(page) + joins + wheres, "PATCH");
            // The total must not change with the page size.
            QCOMPARE(one["total"], whole["total"]);
            paged += idsOf(one["data"]);
        }
        QCOMPARE(paged, all);
    }

    void joinFromTheOtherSide()
    {
        // subscriptions listing their user and semester, as the subscriptions screen asks.
        const Json page = list(u"subscriptions?userId=u2&joins[0][table]=users&joins[0][from]=users.id"
                               "&joins[0][to]=subscriptions.userId&joins[1][table]=semesters"
                               "&joins[1][from]=semesters.id&joins[1][to]=subscriptions.semester_id"_s,
                               "PATCH");
        // The userId filter keeps sb and sc, and each of them carries its one user and its one
        // semester.
        QCOMPARE(idsOf(page["data"]), QStringList({u"sb"_s, u"sc"_s}));
        QCOMPARE(idsOf(page["data"][0]["users"]), QStringList{u"u2"_s});
        QCOMPARE(idsOf(page["data"][0]["semesters"]), QStringList{u"s2"_s});
    }

    void unknownNamesAreRefused_data()
    {
        QTest::addColumn<QString>("query");
        QTest::newRow("endpoint") << u"rest/nope"_s;
        QTest::newRow("endpoint of one record") << u"rest/nope/1"_s;
        QTest::newRow("filter key") << u"rest/chapters?nope=1"_s;
        QTest::newRow("bare filter key") << u"rest/chapters?nope"_s;
        // The key decodes to text that is no column name, so it is refused like any unknown key.
        QTest::newRow("injection in filter key") << u"rest/chapters?name%3D1%20OR%201=1"_s;
        QTest::newRow("where column") << u"rest/users?wheres[nope]=1"_s;
        // A where may qualify only the listed table or a joined one, even when the named table
        // exists.
        QTest::newRow("where on a table not joined") << u"rest/users?wheres[semesters.id]=1"_s;
        QTest::newRow("where on unknown table") << u"rest/users?wheres[nope.id]=1"_s;
        QTest::newRow("join table")
            << u"rest/users?joins[0][table]=nope&joins[0][from]=nope.id&joins[0][to]=users.id"_s;
        QTest::newRow("join from")
            << u"rest/users?joins[0][table]=subscriptions&joins[0][from]=subscriptions.nope"
               "&joins[0][to]=users.id"_s;
        QTest::newRow("join to")
            << u"rest/users?joins[0][table]=subscriptions&joins[0][from]=subscriptions.userId"
               "&joins[0][to]=users.nope"_s;
        // A join's to column must belong to the listed table or an earlier join.
        QTest::newRow("join to a table not listed")
            << u"rest/users?joins[0][table]=subscriptions&joins[0][from]=subscriptions.userId"
               "&joins[0][to]=semesters.id"_s;
        QTest::newRow("incomplete join") << u"rest/users?joins[0][table]=subscriptions"_s;
        QTest::newRow("sort column") << u"rest/chapters?sort_by=nope"_s;
        QTest::newRow("sort injection") << u"rest/chapters?sort_by=name;DROP%20TABLE%20chapters"_s;
        // password is a real column of users, yet it is not allowed as a sort key.
        QTest::newRow("sort on password") << u"rest/users?sort_by=password"_s;
        QTest::newRow("page") << u"rest/chapters?page=abc"_s;
        QTest::newRow("export endpoint") << u"export/nope"_s;
        QTest::newRow("upload endpoint") << u"file/nope"_s;
    }

    void unknownNamesAreRefused()
    {
        QFETCH(QString, query);
        // Upload routes are reached with POST; every other case uses GET.
        const QByteArray verb = query.startsWith(u"file/"_s) ? "POST" : "GET";
        const HttpResult r = api(m_service, query, verb);
        QCOMPARE(r.status, 400);
        QVERIFY(r.json()["message"].is_string());
        // After each refusal the normal list still answers, with the same three sub1 chapters.
        QCOMPARE(list(QStringLiteral("chapters?subject_id=sub1"))["total"], Json(3));
    }

    void booleansAnsweredAsNumbers()
    {
        // The body names another id, a boolean and a subject that does not exist; none of these
        // makes the write fail.
        const HttpResult r =
            api(m_service, u"rest/chapters/ch5"_s, "PUT",
                {{"id", "other"}, {"name", "New"}, {"is_free", true}, {"subject_id", "sub9"}});
        QCOMPARE(r.status, 200);
        const Json record = r.json()["data"];
        QCOMPARE(record["id"], Json("ch5")); // the path id wins
        QVERIFY(record["is_free"].is_number_integer());
        QCOMPARE(record["is_free"], Json(1));
        // Written again without subject_id, so the stored subject_id ends up null.
        QVERIFY(m_service.put(u"chapters"_s, u"ch5"_s, {{"name", "New"}, {"is_free", false}}));
        const Json again = m_service.getJson(u"rest/chapters/ch5"_s);
        QCOMPARE(again["data"]["is_free"], Json(0));
        QCOMPARE(again["data"]["subject_id"], Json(nullptr)); // written whole
        QVERIFY(again["message"].is_string());
    }

    void recordLifecycle()
    {
        const HttpResult missing = api(m_service, u"rest/courses/missing"_s);
        QCOMPARE(missing.status, 404);
        QVERIFY(missing.json()["message"].is_string());

        const HttpResult created = api(m_service, u"rest/courses"_s, "POST", {{"name", "Fresh"}});
        QCOMPARE(created.status, 201);
        const QString id = QString::fromStdString(created.json()["data"]["id"].get<std::string>());
        // Generated ids are 36 characters with '4' at index 14, the layout of a version 4 UUID.
        QCOMPARE(id.size(), 36);
        QCOMPARE(id.at(14), QLatin1Char('4'));
        // Creating again with an id that exists is refused with 409.
        QCOMPARE(api(m_service, u"rest/courses"_s, "POST", {{"id", id.toStdString()}}).status, 409);

        QCOMPARE(api(m_service, u"rest/courses/"_s + id, "DELETE").status, 200);
        QCOMPARE(api(m_service, u"rest/courses/"_s + id).status, 404);
        // Deleting a record that is already gone answers 404, not 200.
        QCOMPARE(api(m_service, u"rest/courses/"_s + id, "DELETE").status, 404);
    }

    void jsonTextMembersKeepTheirText()
    {
        const Json config = {{"id", "cfg"},
                             {"androidVersion", "34"},
                             {"isMentanance", false},
                             {"categories", "[\"B.Tech\",\"Diploma\"]"},
                             {"departments", "null"}};
        QVERIFY(m_service.put(u"config"_s, u"cfg"_s, config));
        const Json data = m_service.getJson(u"rest/config/cfg"_s)["data"];
        // Text members holding JSON are answered as the same text, never parsed: the string "null"
        // stays a string.
        QCOMPARE(data["categories"], Json("[\"B.Tech\",\"Diploma\"]"));
        QCOMPARE(data["departments"], Json("null"));
        // The boolean false is answered as the number 0.
        QCOMPARE(data["isMentanance"], Json(0));

        // A JSON value in place of the text is stored as its text, the form readers expect.
        QVERIFY(m_service.put(u"my_mock_tests"_s, u"a1"_s, {{"answers", {{"0", {1, 2}}}}}));
        QCOMPARE(m_service.getJson(u"rest/my_mock_tests/a1"_s)["data"]["answers"], Json("{\"0\":[1,2]}"));
    }

    void concurrentWritesStandAlone()
    {
        // Writes arriving together are committed together; a refused one must not take the others with it.
        std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
        std::vector<std::pair<QNetworkReply *, bool>> replies; // reply, is a duplicate create
        // Four managers each send six requests at once: even i create the same id "same" by POST
        // (12 in all), odd i write their own w<m>-<i> record by PUT.
        for (int m = 0; m < 4; ++m) {
            managers.push_back(std::make_unique<QNetworkAccessManager>());
            for (int i = 0; i < 6; ++i) {
                const bool duplicate = i % 2 == 0;
                QNetworkRequest request{
                    QUrl(m_service.baseUrl()
                         + (duplicate ? u"rest/banners"_s : u"rest/banners/w%1-%2"_s.arg(m).arg(i)))};
                request.setRawHeader("X-API-KEY", m_service.apiKey().toUtf8());
                request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
                const QByteArray body =
                    duplicate ? R"({"id":"same","image":"s.png"})" : R"({"image":"w.png"})";
                replies.emplace_back(
                    managers.back()->sendCustomRequest(request, duplicate ? "POST" : "PUT", body), duplicate);
            }
        }
        // All 24 replies have up to 20 s to finish.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(replies.begin(), replies.end(), [](const auto &r) { return r.first->isFinished(); }),
            20000);
        int created = 0;
        for (const auto &[reply, duplicate] : replies) {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (duplicate) {
                QVERIFY2(status == 201 || status == 409, qPrintable(QString::number(status)));
                created += status == 201;
            } else {
                QCOMPARE(status, 200);
            }
        }
        // Exactly one duplicate create succeeds; the other eleven must be 409 while every PUT
        // still answers 200.
        QCOMPARE(created, 1);
        for (int m = 0; m < 4; ++m) {
            // The odd i values 1, 3 and 5 are the PUT records, each checked for its stored image.
            for (int i = 1; i < 6; i += 2)
                QCOMPARE(api(m_service, u"rest/banners/w%1-%2"_s.arg(m).arg(i)).json()["data"]["image"],
                         Json("w.png"));
        }
        QCOMPARE(api(m_service, u"rest/banners/same"_s).json()["data"]["image"], Json("s.png"));
    }

    void wrongMemberTypesAreRefused()
    {
        // A text time for the numeric time member is refused, and the record is not created.
        const HttpResult r = api(m_service, u"rest/subscriptions/bad"_s, "PUT", {{"time", "yesterday"}});
        QCOMPARE(r.status, 400);
        QCOMPARE(api(m_service, u"rest/subscriptions/bad"_s).status, 404);
        // A body that is an array and not an object is refused.
        QCOMPARE(api(m_service, u"rest/courses/x"_s, "PUT", Json::array({1, 2})).status, 400);
    }
};

QTEST_GUILESS_MAIN(TestRestLists)
#include "tst_rest_lists.moc"
