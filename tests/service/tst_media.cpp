// The media folder over HTTP (byte ranges, no key needed) and uploads through
// file/<endpoint>, whose stored names never leave the folder.

#include "service_http.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestMedia : public QObject
{
    Q_OBJECT

private:
    QnServiceProcess m_service;
    // This holds 1000 bytes cycling 'a' to 'z' (byte 10 is 'k'), written to clip.bin so each range
    // can be checked against mid().
    QByteArray m_content;

    // Sends no API key, since the media folder is read without one. A Range header is added only
    // when range is non-empty.
    HttpResult fetch(const QString &name, const QByteArray &range = {})
    {
        HttpCall call;
        call.url = m_service.uploadsUrl() + name;
        if (!range.isEmpty())
            call.headers.push_back({"Range", range});
        return httpCall(call);
    }

    // Posts a form with a "file" part and a "uuid" part to file/notes with the API key. The stored
    // name comes from these two (see uploadStoresUnderTheUuid).
    HttpResult upload(const QByteArray &uuid, const QString &fileName, const QByteArray &content)
    {
        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       u"form-data; name=\"file\"; filename=\"%1\""_s.arg(fileName));
        file.setBody(content);
        QHttpPart id;
        id.setHeader(QNetworkRequest::ContentDispositionHeader, u"form-data; name=\"uuid\""_s);
        id.setBody(uuid);
        multipart->append(file);
        multipart->append(id);
        HttpCall call;
        call.url = m_service.baseUrl() + u"file/notes"_s;
        call.headers.push_back({"X-API-KEY", m_service.apiKey().toUtf8()});
        call.multipart = multipart;
        return httpCall(call);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_service.start(&error), qPrintable(error));
        for (int i = 0; i < 1000; ++i)
            m_content.append(char('a' + i % 26));
        QFile file(m_service.mediaDir() + u"/clip.bin"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(m_content);
    }

    void ranges_data()
    {
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("contentRange");
        // Without a Range header the whole file comes with 200, and header() yields an empty
        // Content-Range.
        QTest::newRow("whole") << QByteArray() << 200 << 0 << 1000 << QByteArray();
        QTest::newRow("middle") << QByteArray("bytes=10-19") << 206 << 10 << 10
                                << QByteArray("bytes 10-19/1000");
        QTest::newRow("open end") << QByteArray("bytes=990-") << 206 << 990 << 10
                                  << QByteArray("bytes 990-999/1000");
        // "-5" asks for the last 5 bytes: 1000 - 5 = 995, so bytes 995 to 999.
        QTest::newRow("suffix") << QByteArray("bytes=-5") << 206 << 995 << 5
                                << QByteArray("bytes 995-999/1000");
        // The end 5000 is cut to the last byte 999, which leaves 2 bytes.
        QTest::newRow("end past size")
            << QByteArray("bytes=998-5000") << 206 << 998 << 2 << QByteArray("bytes 998-999/1000");
        QTest::newRow("first byte") << QByteArray("bytes=0-0") << 206 << 0 << 1
                                    << QByteArray("bytes 0-0/1000");
        QTest::newRow("start past end")
            << QByteArray("bytes=1000-") << 416 << 0 << 0 << QByteArray("bytes */1000");
        // A suffix of zero bytes asks for nothing and is refused like a start past the end.
        QTest::newRow("empty suffix")
            << QByteArray("bytes=-0") << 416 << 0 << 0 << QByteArray("bytes */1000");
    }

    void ranges()
    {
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(int, first);
        QFETCH(int, length);
        QFETCH(QByteArray, contentRange);
        const HttpResult r = fetch(u"clip.bin"_s, range);
        QCOMPARE(r.status, status);
        // Accept-Ranges is expected on every answer, 416 included.
        QCOMPARE(r.header("Accept-Ranges"), QByteArray("bytes"));
        QCOMPARE(r.header("Content-Range"), contentRange);
        // The body of a 416 is not checked.
        if (status != 416)
            QCOMPARE(r.body, m_content.mid(first, length));
    }

    void missingAndHiddenFiles()
    {
        QCOMPARE(fetch(u"nothing.pdf"_s).status, 404);
        // Encoded slashes and dots give 404, the same as a file that does not exist.
        QCOMPARE(fetch(u"..%2F..%2Fetc%2Fpasswd"_s).status, 404);
        // The database lies in the parent of the media folder (see
        // storedFilesAreTheServicesAlone), one "../" away.
        QCOMPARE(fetch(u"%2E%2E/service.sqlite"_s).status, 404);
    }

    void uploadStoresUnderTheUuid()
    {
        const HttpResult r = upload("note-1", u"Lecture.PDF"_s, "%PDF-1.4 body");
        QCOMPARE(r.status, 200);
        // The stored name is the uuid plus the lower-cased extension: "Lecture.PDF" with uuid
        // "note-1" gives "note-1.pdf".
        QCOMPARE(r.json()["url"], Json(QString(m_service.uploadsUrl() + u"note-1.pdf"_s).toStdString()));
        const HttpResult back = fetch(u"note-1.pdf"_s);
        QCOMPARE(back.status, 200);
        QCOMPARE(back.body, QByteArray("%PDF-1.4 body"));
        // The content type follows the .pdf extension of the stored name.
        QCOMPARE(back.header("Content-Type"), QByteArray("application/pdf"));
    }

    void traversalNamesStayInside()
    {
        const QDir outside(m_service.mediaDir() + u"/.."_s);
        // The parent folder is listed before and after the upload to show that nothing was written
        // outside the media folder.
        const QStringList before = outside.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // Both the uuid and the file name try to climb out, and the file name also hides a slash
        // inside its extension.
        const HttpResult r = upload("../../evil", u"../../x.p/df"_s, "data");
        QCOMPARE(r.status, 200);
        const QString url = QString::fromStdString(r.json()["url"].get<std::string>());
        QVERIFY(url.startsWith(m_service.uploadsUrl()));
        const QString name = url.mid(m_service.uploadsUrl().size());
        QVERIFY(!name.contains(u'/'));
        // The stored name has no leading dot, so it cannot be hidden or named "..".
        QVERIFY(!name.startsWith(u'.'));
        QVERIFY(QFile::exists(m_service.mediaDir() + u'/' + name));
        QCOMPARE(outside.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QCOMPARE(fetch(name).body, QByteArray("data"));
    }

    void uploadWithoutFileIsRefused()
    {
        auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart id;
        id.setHeader(QNetworkRequest::ContentDispositionHeader, u"form-data; name=\"uuid\""_s);
        id.setBody("x");
        multipart->append(id);
        HttpCall call;
        call.url = m_service.baseUrl() + u"file/notes"_s;
        call.headers.push_back({"X-API-KEY", m_service.apiKey().toUtf8()});
        call.multipart = multipart;
        const HttpResult r = httpCall(call);
        QCOMPARE(r.status, 400);
        QVERIFY(r.json()["message"].is_string());
        // No partial file is left behind.
        QCOMPARE(QDir(m_service.mediaDir()).entryList({u".*.part"_s}, QDir::Files | QDir::Hidden),
                 QStringList{});
    }

    void activeTypesAreSandboxed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("sandboxed");
        QTest::newRow("page") << u"page.html"_s << true;
        QTest::newRow("picture with scripts") << u"logo.svg"_s << true;
        QTest::newRow("xhtml") << u"doc.xhtml"_s << true;
        // The extension is matched regardless of case.
        QTest::newRow("xml") << u"feed.XML"_s << true;
        QTest::newRow("png") << u"photo.png"_s << false;
        QTest::newRow("unknown") << u"clip.bin"_s << false;
    }

    void activeTypesAreSandboxed()
    {
        QFETCH(QString, name);
        QFETCH(bool, sandboxed);
        QFile file(m_service.mediaDir() + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Every row gets the same script-bearing content, so only the file name decides between
        // sandboxed and not.
        file.write("<svg xmlns=\"http://www.w3.org/2000/svg\"><script>alert(1)</script></svg>");
        file.close();
        const HttpResult r = fetch(name);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.header("Content-Security-Policy") == "sandbox", sandboxed);
        // nosniff is expected for every type, sandboxed or not.
        QCOMPARE(r.header("X-Content-Type-Options"), QByteArray("nosniff"));
    }

    void storedFilesAreTheServicesAlone()
    {
        QCOMPARE(upload("private-1", u"a.pdf"_s, "%PDF").status, 200);
        // These are the group and other read and write bits. Neither an uploaded file nor the
        // database may carry any of them.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther;
        const QStringList paths{m_service.mediaDir() + u"/private-1.pdf"_s,
                                m_service.mediaDir() + u"/../service.sqlite"_s};
        for (const QString &path : paths) {
            QVERIFY2(QFile::exists(path), qPrintable(path));
            QVERIFY2(!(QFile::permissions(path) & others), qPrintable(path));
        }
    }

    // Last: restarts the service.
    void ownAddressesFollowTheServiceToANewPort()
    {
        const HttpResult uploaded = upload("moving", u"notes.pdf"_s, "%PDF-1.4 moving");
        const std::string own = uploaded.json()["url"].get<std::string>();
        // This address has the same path but a different host, and it must stay as stored after
        // the restart.
        const std::string foreign = "https://cdn.example.org/public/uploads/uploads/moving.pdf";
        QVERIFY(m_service.put(u"notes"_s, u"n1"_s, {{"pdf_link", own}, {"chapter_id", "ch"}}));
        QVERIFY(m_service.put(u"notes"_s, u"n2"_s, {{"pdf_link", foreign}, {"chapter_id", "ch"}}));
        // An empty ".part" file is left in the folder; after the restart it must be gone (checked
        // last).
        QFile leftover(m_service.mediaDir() + u"/.interrupted.part"_s);
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();

        const QString before = m_service.baseUrl();
        QString error;
        QVERIFY2(m_service.restart(&error), qPrintable(error));
        QVERIFY(m_service.baseUrl() != before);

        const std::string moved =
            m_service.getJson(u"rest/notes/n1"_s)["data"]["pdf_link"].get<std::string>();
        // n1's link now names the new port, and the file name is unchanged.
        QCOMPARE(QString::fromStdString(moved), m_service.uploadsUrl() + u"moving.pdf"_s);
        HttpCall call;
        call.url = QString::fromStdString(moved);
        QCOMPARE(httpCall(call).body, QByteArray("%PDF-1.4 moving"));
        QCOMPARE(m_service.getJson(u"rest/notes/n2"_s)["data"]["pdf_link"], Json(foreign));
        // A filter written with the current address finds the record.
        const QString query = u"rest/notes?pdf_link="_s
            + QString::fromUtf8(QUrl::toPercentEncoding(QString::fromStdString(moved)));
        // The filter uses the address as it is now, and exactly n1 matches, not n2.
        QCOMPARE(idsOf(m_service.getJson(query)["data"]), QStringList{u"n1"_s});
        QVERIFY(!leftover.exists());
    }
};

QTEST_GUILESS_MAIN(TestMedia)
#include "tst_media.moc"
