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
    QByteArray m_content;

    HttpResult fetch(const QString &name, const QByteArray &range = {})
    {
        HttpCall call;
        call.url = m_service.uploadsUrl() + name;
        if (!range.isEmpty())
            call.headers.push_back({"Range", range});
        return httpCall(call);
    }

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
        QTest::newRow("whole") << QByteArray() << 200 << 0 << 1000 << QByteArray();
        QTest::newRow("middle") << QByteArray("bytes=10-19") << 206 << 10 << 10 << QByteArray("bytes 10-19/1000");
        QTest::newRow("open end") << QByteArray("bytes=990-") << 206 << 990 << 10 << QByteArray("bytes 990-999/1000");
        QTest::newRow("suffix") << QByteArray("bytes=-5") << 206 << 995 << 5 << QByteArray("bytes 995-999/1000");
        QTest::newRow("end past size") << QByteArray("bytes=998-5000") << 206 << 998 << 2
                                       << QByteArray("bytes 998-999/1000");
        QTest::newRow("first byte") << QByteArray("bytes=0-0") << 206 << 0 << 1 << QByteArray("bytes 0-0/1000");
        QTest::newRow("start past end") << QByteArray("bytes=1000-") << 416 << 0 << 0 << QByteArray("bytes */1000");
        QTest::newRow("empty suffix") << QByteArray("bytes=-0") << 416 << 0 << 0 << QByteArray("bytes */1000");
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
        QCOMPARE(r.header("Accept-Ranges"), QByteArray("bytes"));
        QCOMPARE(r.header("Content-Range"), contentRange);
        if (status != 416)
            QCOMPARE(r.body, m_content.mid(first, length));
    }

    void missingAndHiddenFiles()
    {
        QCOMPARE(fetch(u"nothing.pdf"_s).status, 404);
        QCOMPARE(fetch(u"..%2F..%2Fetc%2Fpasswd"_s).status, 404);
        QCOMPARE(fetch(u"%2E%2E/service.sqlite"_s).status, 404);
    }

    void uploadStoresUnderTheUuid()
    {
        const HttpResult r = upload("note-1", u"Lecture.PDF"_s, "%PDF-1.4 body");
        QCOMPARE(r.status, 200);
        QCOMPARE(r.json()["url"], Json(QString(m_service.uploadsUrl() + u"note-1.pdf"_s).toStdString()));
        const HttpResult back = fetch(u"note-1.pdf"_s);
        QCOMPARE(back.status, 200);
        QCOMPARE(back.body, QByteArray("%PDF-1.4 body"));
        QCOMPARE(back.header("Content-Type"), QByteArray("application/pdf"));
    }

    void traversalNamesStayInside()
    {
        const QDir outside(m_service.mediaDir() + u"/.."_s);
        const QStringList before = outside.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const HttpResult r = upload("../../evil", u"../../x.p/df"_s, "data");
        QCOMPARE(r.status, 200);
        const QString url = QString::fromStdString(r.json()["url"].get<std::string>());
        QVERIFY(url.startsWith(m_service.uploadsUrl()));
        const QString name = url.mid(m_service.uploadsUrl().size());
        QVERIFY(!name.contains(u'/'));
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
        QCOMPARE(QDir(m_service.mediaDir()).entryList({u".*.part"_s}, QDir::Files | QDir::Hidden), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestMedia)
#include "tst_media.moc"
