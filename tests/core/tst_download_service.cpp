/*
 * Exercises DownloadService against a media service process started once for the run, and against
 * ScriptedResponder servers that script failures such as cut bodies, errors, stalls and hangs.
 * Every test gets a fresh FakePlatform whose documents folder receives the files, and a cleared
 * preferences store that holds the download index as JSON text. Each transfer is a coroutine
 * driven to completion by awaitResult, which yields the saved path or an error message. The tests
 * then check the files on disk, the index entries, the preference text and the service's signals.
 */
#include "core/config/installation_settings.h"
#include "core/models/download_model.h"
#include "core/net/network_policy.h"
#include "core/services/download_service.h"
#include "core/services/shared_preferences_services.h"
#include "fixtures/await_result.h"
#include "fixtures/fake_platform.h"
#include "fixtures/qn_service.h"
#include "fixtures/scripted_responder.h"
#include "platform/platform_registry.h"

#include <QCoroTask>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An unreadable file yields an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // Succeeds only if the file opens and every byte is written.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Every file under dir, hidden ones (temporary files) included.
QStringList filesUnder(const QString &dir)
{
    QStringList files;
    // The Hidden and System flags make leftover temporary or dot files count. The sorted relative
    // paths compare independently of directory order.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(dir).relativeFilePath(it.next());
    files.sort();
    return files;
}

DownloadRequest noteRequest(const QString &url)
{
    // The course is deliberately empty, to show that empty labels are stored as empty strings.
    return DownloadRequest{.chapter = u"Chapter 1"_s,
                           .course = u""_s,
                           .department = u"Civil"_s,
                           .note = u"Surveying basics"_s,
                           .semester = u"Semester 3"_s,
                           .subject = u"Surveying"_s,
                           .url = url};
}

} // namespace

class TestDownloadService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void indexEntryJson();
    void indexDecoding_data();
    void indexDecoding();
    void isPdf_data();
    void isPdf();
    void fileNames_data();
    void fileNames();

    void downloadLandsInDocumentsWithItsEntry();
    void sameLastSegmentReplacesTheEntryAtTheEnd();
    void noAnnouncedSizeKeepsProgressAtZero();
    void failedTransferLeavesNothing_data();
    void failedTransferLeavesNothing();
    void failedRedownloadKeepsTheEarlierFile();
    void traversalNameStaysInTheDocumentsFolder();
    void unusableLinksAreRefused();
    void aTricklingTransferIsStopped();
    void transferSendsNoServiceHeaders();
    void concurrentTransfers();
    void indexSurvivesARestart();
    void deleteFile();
    void documentsFolderFallsBackToTheSystemOne();

private:
    QString documents() const { return m_platform->documents.path; }
    // Drives the download coroutine to completion and returns its Result.
    Result<QString> download(DownloadService &service, const DownloadRequest &request)
    {
        return fixtures::awaitResult(service.downloadFile(request));
    }

    // The preferences folder lives for the whole run. indexSurvivesARestart reopens the same file.
    QTemporaryDir m_prefsDir;
    QString m_prefsFile;
    std::unique_ptr<QnServiceProcess> m_service;
    std::unique_ptr<FakePlatform> m_platform;
    QByteArray m_pdf;
};

void TestDownloadService::initTestCase()
{
    QVERIFY(m_prefsDir.isValid());
    m_prefsFile = m_prefsDir.filePath(u"preferences.ini"_s);
    // The store is initialised once. init clears it before each test.
    SharedPreferencesServices::initPrefs(m_prefsFile);

    m_service = std::make_unique<QnServiceProcess>();
    QString error;
    QVERIFY2(m_service->start(&error), qPrintable(error));
    // A body that starts with %PDF and ends with %%EOF, so byte-for-byte comparisons catch
    // truncation or mixing.
    m_pdf = "%PDF-1.4\n" + QByteArray(300 * 1024, 'n') + "\n%%EOF\n";
    QVERIFY(QDir().mkpath(m_service->mediaDir()));
    QVERIFY(writeFile(m_service->mediaDir() + u"/surveying.pdf"_s, m_pdf));
    QVERIFY(writeFile(m_service->mediaDir() + u"/other.pdf"_s, "%PDF-other"));
    QVERIFY(writeFile(m_service->mediaDir() + u"/class.mp4"_s, QByteArray(4096, 'v')));
}

void TestDownloadService::init()
{
    SharedPreferencesServices::clear();
    // A fresh platform per test, so files from a previous test are never seen in documents().
    m_platform = std::make_unique<FakePlatform>();
}

void TestDownloadService::cleanup()
{
    // Restores the default limits, which aTricklingTransferIsStopped narrows.
    NetworkPolicy::setLimits(NetworkPolicy::Limits{});
    m_platform.reset();
}

void TestDownloadService::indexEntryJson()
{
    // Constructor order is path, course, department, subject, semester, chapter, note, url,
    // matching the member order in the expected JSON. The quotes in the note must be escaped.
    const DownloadModel entry(u"/docs/a.pdf"_s, u"c"_s, u"d"_s, u"s"_s, u"m"_s, u"ch"_s, u"n \"q\""_s,
                              u"http://h/a.pdf"_s);
    QCOMPARE(
        DownloadModel::encodeList({entry}),
        uR"([{"path":"/docs/a.pdf","course":"c","department":"d","subject":"s","semester":"m","chapter":"ch","note":"n \"q\"","url":"http://h/a.pdf"}])"_s);
    // Duplicate entries survive a round trip, so decodeList does not merge them.
    QCOMPARE(DownloadModel::decodeList(DownloadModel::encodeList({entry, entry})),
             QList<DownloadModel>({entry, entry}));
    QCOMPARE(DownloadModel::encodeList({}), u"[]"_s);
}

void TestDownloadService::indexDecoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<DownloadModel>>("expected");

    const DownloadModel onlyUrl({}, {}, {}, {}, {}, {}, {}, u"http://h/v.mp4"_s);
    // A null string, which stands for a missing preference, decodes to an empty index.
    QTest::newRow("missing preference") << QString() << QList<DownloadModel>();
    QTest::newRow("empty array") << u"[]"_s << QList<DownloadModel>();
    QTest::newRow("not JSON") << u"[{\"path\":"_s << QList<DownloadModel>();
    QTest::newRow("not an array") << u"{\"path\":\"x\"}"_s << QList<DownloadModel>();
    // Missing and null members become empty strings instead of rejecting the entry.
    QTest::newRow("missing and null members read as empty")
        << uR"([{"url":"http://h/v.mp4","path":null}])"_s << QList<DownloadModel>({onlyUrl});
    // A wrongly typed member drops its whole entry, and non-objects are skipped, while valid
    // entries are kept.
    QTest::newRow("damaged entries are skipped, the rest kept")
        << uR"([{"path":7},"text",{"url":"http://h/v.mp4"}])"_s << QList<DownloadModel>({onlyUrl});
}

void TestDownloadService::indexDecoding()
{
    QFETCH(QString, text);
    QFETCH(QList<DownloadModel>, expected);
    QCOMPARE(DownloadModel::decodeList(text), expected);

    // The service reads the same preference text and must agree with decodeList.
    SharedPreferencesServices::setDownloadedNotes(text);
    DownloadService service;
    QCOMPARE(service.getDownloads(), expected);
}

void TestDownloadService::isPdf_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("pdf");
    // .pdf anywhere in the link counts, even before a query, as does a path ending in .pdf.
    QTest::newRow("link ends with .pdf") << u"http://h/a.pdf"_s << u"/d/a"_s << true;
    QTest::newRow(".pdf in the middle of the link") << u"http://h/a.pdf?token=1"_s << u"/d/a"_s << true;
    QTest::newRow("only the path names a pdf") << u"http://h/file?id=3"_s << u"/d/x.pdf"_s << true;
    QTest::newRow("video") << u"http://h/class.mp4"_s << u"/d/class.mp4"_s << false;
}

void TestDownloadService::isPdf()
{
    QFETCH(QString, url);
    QFETCH(QString, path);
    QFETCH(bool, pdf);
    QCOMPARE(DownloadModel(path, {}, {}, {}, {}, {}, {}, url).isPdf(), pdf);
}

void TestDownloadService::fileNames_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("name");
    // The name is the last path segment, percent-decoded, with the query and fragment dropped.
    QTest::newRow("last segment") << u"http://h/public/uploads/uploads/a.pdf"_s << u"a.pdf"_s;
    QTest::newRow("query and fragment are not part of it") << u"http://h/x/a.pdf?v=2#p3"_s << u"a.pdf"_s;
    QTest::newRow("percent-decoded") << u"http://h/x/My%20Notes%C3%A9.pdf"_s << u"My Notesé.pdf"_s;
    // ..%2F..%2Fx decodes to ../../x, and only the text after the last separator is kept, so the
    // name is x. Backslashes are treated the same way.
    QTest::newRow("encoded slashes cannot climb") << u"http://h/x/..%2F..%2Fx"_s << u"x"_s;
    QTest::newRow("encoded backslashes cannot climb") << u"http://h/x/..%5C..%5Cevil.pdf"_s << u"evil.pdf"_s;
    // A name that is ".", "..", empty, or contains a NUL yields an empty string.
    // unusableLinksAreRefused shows that such links are refused.
    QTest::newRow("dot-dot") << u"http://h/x/%2E%2E"_s << QString();
    QTest::newRow("dot") << u"http://h/x/."_s << QString();
    QTest::newRow("ends with a slash") << u"http://h/x/"_s << QString();
    QTest::newRow("no path") << u"http://h"_s << QString();
    // a%2F decodes to "a/", which leaves an empty last part.
    QTest::newRow("encoded slash at the end") << u"http://h/x/a%2F"_s << QString();
    QTest::newRow("NUL") << u"http://h/x/a%00b"_s << QString();
}

void TestDownloadService::fileNames()
{
    QFETCH(QString, link);
    QFETCH(QString, name);
    QCOMPARE(DownloadService::fileNameFor(link), name);
}

void TestDownloadService::downloadLandsInDocumentsWithItsEntry()
{
    DownloadService service;
    QSignalSpy downloading(&service, &DownloadService::downloadingChanged);
    QSignalSpy progress(&service, &DownloadService::progressChanged);
    const QString link = m_service->uploadsUrl() + u"surveying.pdf"_s;

    const Result<QString> result = download(service, noteRequest(link));
    QVERIFY2(result.ok(), qPrintable(result.error()));
    const QString path = documents() + u"/surveying.pdf"_s;
    QCOMPARE(result.value(), path);
    QCOMPARE(readFile(path), m_pdf);
    // Only the finished file exists, with no temporary file left beside it.
    QCOMPARE(filesUnder(documents()), QStringList{u"surveying.pdf"_s});

    // The entry stores the request's labels as given and the link exactly as requested.
    const DownloadModel expected(path, u""_s, u"Civil"_s, u"Surveying"_s, u"Semester 3"_s, u"Chapter 1"_s,
                                 u"Surveying basics"_s, link);
    QCOMPARE(service.getDownloads(), QList<DownloadModel>{expected});
    QVERIFY(service.isDownloaded(link));
    QCOMPARE(service.getDownload(link), std::optional<DownloadModel>(expected));
    // Lookups match the full link text, so an added query is a different link.
    QVERIFY(!service.isDownloaded(link + u"?v=2"_s));
    QCOMPARE(service.getDownload(u"http://elsewhere/surveying.pdf"_s), std::nullopt);

    // downloadingChanged fires exactly twice: true at the start and false at the end.
    QCOMPARE(downloading.size(), 2);
    QCOMPARE(downloading.at(0).at(0).toBool(), true);
    QCOMPARE(downloading.at(1).at(0).toBool(), false);
    QVERIFY(!service.downloading());
    QVERIFY(!progress.isEmpty());
    QCOMPARE(service.progress(), 1.0);
    QCOMPARE(service.receivedBytes(), m_pdf.size());
    QCOMPARE(service.totalBytes(), m_pdf.size());
    for (const QList<QVariant> &report : progress) {
        QVERIFY(report.at(0).toDouble() >= 0.0);
        QVERIFY(report.at(0).toDouble() <= 1.0);
    }
}

// The third link has the same last segment as the first, so it overwrites surveying.pdf. The first
// link's entry is removed and the new entry is appended after other.pdf's, leaving two entries and
// two files.
void TestDownloadService::sameLastSegmentReplacesTheEntryAtTheEnd()
{
    DownloadService service;
    const QString first = m_service->uploadsUrl() + u"surveying.pdf"_s;
    const QString other = m_service->uploadsUrl() + u"other.pdf"_s;
    const QString again = first + u"?edition=2"_s;
    QVERIFY(download(service, noteRequest(first)).ok());
    QVERIFY(download(service, noteRequest(other)).ok());
    DownloadRequest video = noteRequest(again);
    video.course = u"Surveying"_s;
    QVERIFY(download(service, video).ok());

    const QList<DownloadModel> index = service.getDownloads();
    QCOMPARE(index.size(), 2);
    QCOMPARE(index.at(0).url(), other);
    QCOMPARE(index.at(1).url(), again);
    QCOMPARE(index.at(1).course(), u"Surveying"_s);
    QCOMPARE(index.at(1).path(), documents() + u"/surveying.pdf"_s);
    QVERIFY(!service.isDownloaded(first));
    QCOMPARE(filesUnder(documents()), QStringList({u"other.pdf"_s, u"surveying.pdf"_s}));
}

void TestDownloadService::noAnnouncedSizeKeepsProgressAtZero()
{
    ScriptedResponder responder;
    QVERIFY(responder.start());
    // The reply streams 600 KiB without announcing its length.
    responder.respondAlways(ScriptedResponder::Reply::stream("application/pdf", 600 * 1024, -1));

    DownloadService service;
    QSignalSpy progress(&service, &DownloadService::progressChanged);
    QSignalSpy total(&service, &DownloadService::totalBytesChanged);
    const Result<QString> result =
        download(service, noteRequest(u"http://127.0.0.1:%1/files/stream.pdf"_s.arg(responder.port())));
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QCOMPARE(QFileInfo(result.value()).size(), 600 * 1024);
    // Nothing moves while the size is unknown; the network layer's one report
    // at the end, when the size is finally known, may complete the bar.
    QVERIFY(progress.size() <= 1);
    QVERIFY(total.size() <= 1);
    if (!progress.isEmpty()) {
        QCOMPARE(progress.constFirst().at(0).toDouble(), 1.0);
        QCOMPARE(service.totalBytes(), 600 * 1024);
    } else {
        QCOMPARE(service.progress(), 0.0);
        // With no report at all, the test expects a progress of 0 and totalBytes to read 1.
        QCOMPARE(service.totalBytes(), 1);
    }
    QCOMPARE(service.getDownloads().size(), 1);
}

void TestDownloadService::failedTransferLeavesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("body cut short") << u"cut"_s;
    QTest::newRow("server error") << u"500"_s;
    QTest::newRow("missing file on the service") << u"404"_s;
    QTest::newRow("connection refused") << u"refused"_s;
}

void TestDownloadService::failedTransferLeavesNothing()
{
    QFETCH(QString, kind);
    ScriptedResponder responder;
    QVERIFY(responder.start());
    QString link = u"http://127.0.0.1:%1/files/big.mp4"_s.arg(responder.port());
    // The 404 case uses the real service with a missing file. The refused case starts a responder
    // in an inner scope, and its destruction closes the port.
    if (kind == u"cut"_s) {
        responder.respondAlways(
            ScriptedResponder::Reply::cutShort("video/mp4", QByteArray(64 * 1024, 'v'), 1 << 20));
    } else if (kind == u"500"_s) {
        responder.respondAlways(ScriptedResponder::Reply::text(500, "boom"));
    } else if (kind == u"404"_s) {
        link = m_service->uploadsUrl() + u"missing.mp4"_s;
    } else {
        ScriptedResponder closed;
        QVERIFY(closed.start());
        link = u"http://127.0.0.1:%1/files/big.mp4"_s.arg(closed.port());
    } // the closed responder's port is free again once it is gone

    DownloadService service;
    const Result<QString> result = download(service, noteRequest(link));
    QVERIFY(!result.ok());
    QVERIFY(!result.error().isEmpty());
    // The error text is meant for a toast and contains no host.
    QVERIFY(!result.error().contains(u"127.0.0.1"_s)); // no link in what a toast shows
    // A failed transfer leaves no partial file, no entry, and an empty preference.
    QCOMPARE(filesUnder(documents()), QStringList());
    QCOMPARE(service.getDownloads(), QList<DownloadModel>());
    QVERIFY(SharedPreferencesServices::downloadedNotes().isEmpty());
    QVERIFY(!service.downloading());
}

void TestDownloadService::failedRedownloadKeepsTheEarlierFile()
{
    DownloadService service;
    const QString link = m_service->uploadsUrl() + u"surveying.pdf"_s;
    QVERIFY(download(service, noteRequest(link)).ok());
    const QString indexBefore = SharedPreferencesServices::downloadedNotes();

    ScriptedResponder responder;
    QVERIFY(responder.start());
    // The second transfer targets the same file name from another server and is cut short. The
    // earlier file, the directory listing and the index text all stay unchanged.
    responder.respondAlways(ScriptedResponder::Reply::cutShort("application/pdf", "%PDF-partial", 5000));
    const Result<QString> result =
        download(service, noteRequest(u"http://127.0.0.1:%1/surveying.pdf"_s.arg(responder.port())));
    QVERIFY(!result.ok());
    QCOMPARE(readFile(documents() + u"/surveying.pdf"_s), m_pdf);
    QCOMPARE(filesUnder(documents()), QStringList{u"surveying.pdf"_s});
    QCOMPARE(SharedPreferencesServices::downloadedNotes(), indexBefore);
    QVERIFY(!service.downloading());
}

void TestDownloadService::traversalNameStaysInTheDocumentsFolder()
{
    ScriptedResponder responder;
    QVERIFY(responder.start());
    responder.respondAlways(ScriptedResponder::Reply::text(200, "payload", "application/pdf"));
    // The documents folder sits two levels down, so a climb would land in the sandbox.
    QTemporaryDir sandbox;
    const QString docs = sandbox.filePath(u"home/docs"_s);
    QVERIFY(QDir().mkpath(docs));
    m_platform->documents.path = docs;

    DownloadService service;
    // The segment decodes to ../../escape.pdf, but only escape.pdf is used, so the file stays in
    // docs and nothing appears higher in the sandbox.
    const QString link = u"http://127.0.0.1:%1/files/..%2F..%2Fescape.pdf"_s.arg(responder.port());
    const Result<QString> result = download(service, noteRequest(link));
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QCOMPARE(result.value(), docs + u"/escape.pdf"_s);
    QCOMPARE(filesUnder(sandbox.path()), QStringList{u"home/docs/escape.pdf"_s});
    // The entry is found under the encoded link exactly as requested.
    QCOMPARE(service.getDownload(link)->path(), docs + u"/escape.pdf"_s);
}

void TestDownloadService::unusableLinksAreRefused()
{
    ScriptedResponder responder;
    QVERIFY(responder.start());
    responder.respondAlways(ScriptedResponder::Reply::text(200, "%PDF-s", "application/pdf"));
    DownloadService service;
    // Each refused link is paired with its exact error: no usable name, a ".." name, a relative
    // link, a file link, ftp, and http without a host.
    const QList<QPair<QString, QString>> refused{
        {u"http://127.0.0.1:%1/"_s.arg(responder.port()), u"This link has no file name to save it under."_s},
        {u"http://127.0.0.1:%1/files/%2E%2E"_s.arg(responder.port()),
         u"This link has no file name to save it under."_s},
        {u"notes/a.pdf"_s, u"Only web links (http or https) can be downloaded."_s},
        {QUrl::fromLocalFile(m_prefsFile).toString(), u"Only web links (http or https) can be downloaded."_s},
        {u"ftp://127.0.0.1:%1/a.pdf"_s.arg(responder.port()),
         u"Only web links (http or https) can be downloaded."_s},
        {u"http:///files/a.pdf"_s, u"Only web links (http or https) can be downloaded."_s},
    };
    for (const auto &[link, error] : refused) {
        const Result<QString> result = download(service, noteRequest(link));
        QVERIFY2(!result.ok(), qPrintable(link));
        QCOMPARE(result.error(), error);
        QVERIFY(!service.downloading());
    }
    // Refusal happens before any request is sent, so the responder sees nothing.
    QCOMPARE(responder.requests().size(), 0);
    QCOMPARE(filesUnder(documents()), QStringList());
    QCOMPARE(service.getDownloads(), QList<DownloadModel>());

    // A name with a space that the service left unencoded is still a file name.
    const Result<QString> spaced =
        download(service, noteRequest(u"http://127.0.0.1:%1/files/My Notes.pdf"_s.arg(responder.port())));
    QVERIFY2(spaced.ok(), qPrintable(spaced.error()));
    QCOMPARE(spaced.value(), documents() + u"/My Notes.pdf"_s);
}

// A byte now and then keeps the read time-out from ever firing; the least
// progress per period still ends the transfer, and it fails like any other.
void TestDownloadService::aTricklingTransferIsStopped()
{
    // Periods of 400 ms with fewer than 1024 bytes in them stop the transfer, even though bytes
    // keep arriving.
    NetworkPolicy::Limits limits;
    limits.stallPeriod = std::chrono::milliseconds(400);
    limits.stallBytes = 1024;
    NetworkPolicy::setLimits(limits);
    ScriptedResponder responder;
    QVERIFY(responder.start());
    responder.respondAlways(
        ScriptedResponder::Reply::trickle("application/pdf", QByteArray(64 * 1024, 'p'), 50));

    DownloadService service;
    const Result<QString> result =
        download(service, noteRequest(u"http://127.0.0.1:%1/files/slow.pdf"_s.arg(responder.port())));
    QVERIFY(!result.ok());
    QCOMPARE(result.error(), u"The download stalled and was stopped."_s);
    QCOMPARE(filesUnder(documents()), QStringList());
    QCOMPARE(service.getDownloads(), QList<DownloadModel>());
    QVERIFY(!service.downloading());
}

void TestDownloadService::transferSendsNoServiceHeaders()
{
    InstallationSettings settings = InstallationSettings::current();
    // An API key is set in the settings, yet the file transfer must not send it. It does send the
    // policy's user agent.
    settings.apiKey = u"secret-api-key"_s;
    InstallationSettings::setCurrent(settings);
    ScriptedResponder responder;
    QVERIFY(responder.start());
    responder.respondAlways(ScriptedResponder::Reply::text(200, "%PDF-x", "application/pdf"));

    DownloadService service;
    QVERIFY(download(service, noteRequest(u"http://127.0.0.1:%1/a.pdf"_s.arg(responder.port()))).ok());
    QCOMPARE(responder.requests().size(), 1);
    const ScriptedResponder::Request request = responder.requests().constFirst();
    QCOMPARE(request.method, QByteArray("GET"));
    QVERIFY(request.header("x-api-key").isEmpty());
    QCOMPARE(request.header("user-agent"), NetworkPolicy::userAgent());
}

void TestDownloadService::concurrentTransfers()
{
    DownloadService service;
    const QString first = m_service->uploadsUrl() + u"surveying.pdf"_s;
    const QString second = m_service->uploadsUrl() + u"class.mp4"_s;
    // Both transfers start before either is awaited, so they overlap. The two entries must both
    // survive in the index.
    QCoro::Task<Result<QString>> a = service.downloadFile(noteRequest(first));
    QCoro::Task<Result<QString>> b = service.downloadFile(noteRequest(second));
    QVERIFY(fixtures::awaitResult(std::move(a)).ok());
    QVERIFY(fixtures::awaitResult(std::move(b)).ok());
    // Entries of transfers that end at different times are both kept.
    QCOMPARE(service.getDownloads().size(), 2);
    QVERIFY(service.isDownloaded(first) && service.isDownloaded(second));

    // A transfer that ends while another runs leaves `downloading` set.
    auto hanging = std::make_unique<ScriptedResponder>();
    QVERIFY(hanging->start());
    hanging->respondAlways(ScriptedResponder::Reply::hang());
    QCoro::Task<Result<QString>> slow =
        service.downloadFile(noteRequest(u"http://127.0.0.1:%1/slow.pdf"_s.arg(hanging->port())));
    // Waiting until the hanging server has the request ensures the slow transfer is in flight. A
    // transfer that finishes meanwhile must leave downloading true.
    QTRY_COMPARE(hanging->requests().size(), 1);
    QVERIFY(fixtures::awaitResult(service.downloadFile(noteRequest(first))).ok());
    QVERIFY(service.downloading());
    // Destroying the responder closes the connection. The slow transfer fails, downloading clears,
    // and no file is left.
    hanging.reset(); // the server goes away mid-transfer
    QVERIFY(!fixtures::awaitResult(std::move(slow)).ok());
    QVERIFY(!service.downloading());
    QVERIFY(!QFile::exists(documents() + u"/slow.pdf"_s));
}

void TestDownloadService::indexSurvivesARestart()
{
    const QString link = m_service->uploadsUrl() + u"class.mp4"_s;
    {
        DownloadService service;
        QVERIFY(download(service, noteRequest(link)).ok());
    }
    // Reopening the same preferences file stands for a new process reading the index from disk.
    SharedPreferencesServices::initPrefs(m_prefsFile); // a new process opens the same store
    DownloadService restarted;
    QVERIFY(restarted.isDownloaded(link));
    const QList<DownloadModel> index = restarted.getDownloads();
    QCOMPARE(index.size(), 1);
    QCOMPARE(index.constFirst().path(), documents() + u"/class.mp4"_s);
    QVERIFY(!index.constFirst().isPdf());
}

void TestDownloadService::deleteFile()
{
    DownloadService service;
    const QString video = m_service->uploadsUrl() + u"class.mp4"_s;
    const QString note = m_service->uploadsUrl() + u"other.pdf"_s;
    QVERIFY(download(service, noteRequest(video)).ok());
    QVERIFY(download(service, noteRequest(note)).ok());
    const QString indexBefore = SharedPreferencesServices::downloadedNotes();

    // A path with no entry: an error, nothing touched.
    QVERIFY(writeFile(documents() + u"/stray.pdf"_s, "stray"));
    // A file with no index entry is refused with "File not found" and left on disk, and the index
    // text does not change.
    QCOMPARE(fixtures::awaitResult(service.deleteFile(documents() + u"/stray.pdf"_s)).error(),
             u"File not found"_s);
    QVERIFY(QFile::exists(documents() + u"/stray.pdf"_s));
    QCOMPARE(SharedPreferencesServices::downloadedNotes(), indexBefore);

    // An existing entry: file and entry go.
    const QString videoPath = documents() + u"/class.mp4"_s;
    QVERIFY(fixtures::awaitResult(service.deleteFile(videoPath)).ok());
    QVERIFY(!QFile::exists(videoPath));
    QVERIFY(!service.isDownloaded(video));
    QVERIFY(service.isDownloaded(note));

    // An entry whose file was removed outside the application: the entry goes.
    const QString notePath = documents() + u"/other.pdf"_s;
    QVERIFY(QFile::remove(notePath));
    // When the file is already gone, deleting still succeeds and removes the entry. The stored
    // index is then the empty array text.
    QVERIFY(fixtures::awaitResult(service.deleteFile(notePath)).ok());
    QCOMPARE(service.getDownloads(), QList<DownloadModel>());
    QCOMPARE(SharedPreferencesServices::downloadedNotes(), u"[]"_s);
}

void TestDownloadService::documentsFolderFallsBackToTheSystemOne()
{
    DownloadService service;
    // Uses the platform's documents folder while one is registered. After it is cleared, the
    // system documents location is used.
    QCOMPARE(QCoro::waitFor(service.getDownloadDirPath()), documents());
    PlatformRegistry::setDocumentsFolder(nullptr);
    QCOMPARE(QCoro::waitFor(service.getDownloadDirPath()),
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QTEST_GUILESS_MAIN(TestDownloadService)
#include "tst_download_service.moc"
