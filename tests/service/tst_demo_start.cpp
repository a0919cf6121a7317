// qn-service --demo: the seeded records go through the normal write path
// (passwords hashed, sign-in queries match) and the start-up lines follow the
// base address.

#include "service_http.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestDemoStart : public QObject
{
    Q_OBJECT

private:
    // One service serves every slot. QtTest runs slots in declaration order, so the restart in the
    // last slot comes after all the others.
    QnServiceProcess m_service{{true, {}}};

private Q_SLOTS:
    // If the start fails here, QtTest runs no test slot, and the service's reason becomes the
    // failure message.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
    }

    void startupLinesNameTheAccounts()
    {
        // The lines are joined into one text so that contains() finds the phone number inside any
        // line.
        const QString lines = m_service.startupLines().join(u'\n');
        QVERIFY2(lines.contains(u"+919876500002"_s), qPrintable(lines));
        // QStringList::contains compares whole lines, so this only checks that no start-up line
        // consists of the base address alone.
        QVERIFY(!m_service.startupLines().contains(m_service.baseUrl()));
    }

    void seededStudentSignsInWithThePrintedPassword()
    {
        // The plus sign is sent as %2B because a bare '+' in a query reads as a space. The
        // password filter comes last, so each call below only appends a password.
        const QString query =
            u"rest/users?per_page=1&page=1&wheres[phone]=%2B919876500002&wheres[is_deleted]=0"
            "&wheres[password]="_s;
        const HttpResult right = api(m_service, query + u"quenlo-student"_s);
        QCOMPARE(right.json()["total"], Json(1));
        // The answer may not carry the field at all, hashed or not.
        QVERIFY(!right.body.contains("password"));
        // A password other than the student's matches no record for this phone.
        QCOMPARE(api(m_service, query + u"quenlo-admin"_s).json()["total"], Json(0));
    }

    void seededMediaIsServed()
    {
        const Json banners = m_service.getJson(u"rest/banners"_s)["data"];
        QVERIFY(!banners.empty());
        const QString image = QString::fromStdString(banners[0]["image"].get<std::string>());
        QVERIFY(image.startsWith(m_service.uploadsUrl()));
        HttpCall call;
        call.url = image;
        const HttpResult r = httpCall(call);
        QCOMPARE(r.status, 200);
        // These are the first bytes of a PNG file.
        QVERIFY(r.body.startsWith("\x89PNG"));
    }

    // Last: restarts the service.
    void seededPicturesLoadAfterARestartOnAnotherPort()
    {
        const QString before = m_service.uploadsUrl();
        // A banner as a database of an earlier version kept it: the address of
        // this service's own upload, absolute, under the port of that run.
        const Json seeded = m_service.getJson(u"rest/banners"_s)["data"][0];
        // section(u'/', -1) keeps the text after the last slash, so ".../uploads/a.png" gives
        // "a.png".
        const QString file = QString::fromStdString(seeded["image"].get<std::string>()).section(u'/', -1);
        Json old = seeded;
        old["id"] = "01d00000-0000-4000-8000-000000000001";
        // Only the file name matches the current uploads address; the host, port and path prefix
        // are written out in full.
        old["image"] = QString(u"http://127.0.0.1:1/public/uploads/uploads/"_s + file).toStdString();
        QCOMPARE(api(m_service, u"rest/banners"_s, "POST", old).status, 201);
        QString error;
        QVERIFY2(m_service.restart(&error), qPrintable(error));
        QVERIFY(m_service.uploadsUrl() != before);
        for (const char *endpoint : {"banners", "courses"}) {
            const Json records = m_service.getJson(u"rest/"_s + QLatin1String(endpoint))["data"];
            QVERIFY(!records.empty());
            for (const Json &record : records) {
                // value() gives an empty string for a record without "image", which fails
                // startsWith, so every listed banner and course must have one.
                const QString image = QString::fromStdString(record.value("image", std::string()));
                QVERIFY2(image.startsWith(m_service.uploadsUrl()), qPrintable(image));
                HttpCall call;
                call.url = image;
                QCOMPARE(httpCall(call).status, 200);
            }
        }
        const Json relocated =
            m_service.getJson(u"rest/banners/01d00000-0000-4000-8000-000000000001"_s)["data"];
        // The stored address now starts with the new uploads address and keeps the same file name.
        QCOMPARE(QString::fromStdString(relocated["image"].get<std::string>()),
                 m_service.uploadsUrl() + file);
    }
};

QTEST_GUILESS_MAIN(TestDemoStart)
#include "tst_demo_start.moc"
