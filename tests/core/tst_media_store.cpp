/*
 * Tests the media store's uploads and deletions against FTP server fixture processes and against a
 * local folder. Each test sets the current installation settings through useStore; init resets
 * them to the chrooted server before every slot. Some tests route the control connection through
 * ControlProxy to count connections or drop the first few. Uploads are coroutines awaited with
 * QCoro::waitFor through captured, which turns a MediaTransferError into a plain result. Log lines
 * from every test collect under a mutex, and secretsNeverLogged, declared last, checks them all.
 */
#include "core/config/installation_settings.h"
#include "core/log.h"
#include "core/services/media_store.h"
#include "core/services/media_store_backend.h"
#include "fixtures/ftp_server.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <mutex>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The password mixes ';' and ',' on purpose in spirit of the settings format, and
// secretsNeverLogged searches the logs for it and for the user name.
const QString kUser = u"qnuploader"_s;
const QString kPassword = u"S3cret;pass,word"_s;
// Set as the public uploads address. Every expected address is this prefix, the new name and the
// source file's extension, e.g. "chap-1" from lesson.mkv gives prefix + "chap-1.mkv".
const QString kPrefix = u"https://media.example.test/public/uploads/uploads/"_s;

// Sits between the client and the FTP server on the control connection:
// counts connections, drops the first few at once, and forwards the rest.
// Data connections go straight to the server's passive ports.
class ControlProxy : public QObject
{
    Q_OBJECT
public:
    // Port 0 lets the system pick a free local port; hostSetting reports the one chosen.
    ControlProxy(quint16 upstreamPort, int dropFirst) : m_upstreamPort(upstreamPort), m_dropFirst(dropFirst)
    {
        connect(&m_server, &QTcpServer::newConnection, this, &ControlProxy::accept);
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    // A host setting that points the store at the proxy instead of the server.
    QString hostSetting() const { return u"127.0.0.1:%1"_s.arg(m_server.serverPort()); }
    int connections() const { return m_connections; }
    int openConnections() const { return m_open; }

private:
    // Takes every queued client. m_connections counts dropped clients too. With dropFirst set to
    // 1, the first client is aborted and the second forwarded, so connections() reads 2.
    void accept()
    {
        while (QTcpSocket *client = m_server.nextPendingConnection()) {
            ++m_connections;
            if (m_connections <= m_dropFirst) {
                client->abort();
                client->deleteLater();
                continue;
            }
            ++m_open;
            // Parented to the client, so deleting the client also deletes its upstream socket.
            auto *upstream = new QTcpSocket(client);
            // Bytes are relayed both ways as they arrive. A close by the server is passed on to
            // the client.
            connect(client, &QTcpSocket::readyRead, upstream,
                    [client, upstream] { upstream->write(client->readAll()); });
            connect(upstream, &QTcpSocket::readyRead, client,
                    [client, upstream] { client->write(upstream->readAll()); });
            connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
            // Only forwarded clients reach here. openConnections falls back to 0 once every
            // session the store opened has been closed.
            connect(client, &QTcpSocket::disconnected, this, [this, client, upstream] {
                --m_open;
                upstream->disconnectFromHost();
                client->deleteLater();
            });
            upstream->connectToHost(QHostAddress::LocalHost, m_upstreamPort);
        }
    }

    QTcpServer m_server;
    quint16 m_upstreamPort;
    int m_dropFirst;
    // Every accepted connection, dropped or forwarded.
    int m_connections = 0;
    // Forwarded connections not yet closed by the client.
    int m_open = 0;
};

// threw is true only when the upload raised a MediaTransferError, and then error holds its
// description. address is empty both then and when the server refused the file.
struct UploadResult
{
    bool threw = false;
    std::optional<QString> address;
    QString error;
};

// QCoro::waitFor never returns when the awaited task throws, so errors are caught here.
QCoro::Task<UploadResult> captured(QCoro::Task<std::optional<QString>> task)
{
    // The try block lets the task's exception land here as a value.
    try {
        std::optional<QString> address = co_await task;
        co_return UploadResult{false, address, {}};
    } catch (const MediaTransferError &e) {
        co_return UploadResult{true, std::nullopt, e.description()};
    }
}

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // A fixed seed gives the same bytes on every run. Each byte is the low eight bits of one
    // generated value.
    QRandomGenerator generator(7);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(generator.generate() & 0xff);
    return bytes;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // Gives an empty array when the file cannot be opened, so a content comparison fails instead
    // of the test erroring.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

using Step = std::pair<qint64, qint64>;

} // namespace

class TestMediaStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void storeAddressSetting_data();
    void storeAddressSetting();

    void uploadReportsProgressAndPublicAddress();
    void mediaUploadObjectFollowsProgress();
    void uploadReplacesAnExistingFileWhole();
    void uploadIsRetriedOnce();
    void uploadFailingTwiceRaisesTheError();
    void uploadRefusedByServerGivesNoAddress();

    void namesAreTakenLiterally();
    void deleteByName_data();
    void deleteByName();
    void deleteOfMissingFileReportsError();
    void deleteRejectsNamesOutsideTheFolder_data();
    void deleteRejectsNamesOutsideTheFolder();
    void emptyListOpensNoSession();
    void manyDeletionsAtOnceAllEnd();
    void refusedConnectionReportsError();
    void badPasswordReportsError();
    void silentServerTimesOutWithoutBlockingTheLoop();

    void tlsWhenTheServerOffersIt();

    void localFolderStore();
    void localInterruptedUploadLeavesNothing();

    void secretsNeverLogged();

private:
    void useStore(const QString &host, const QString &password = kPassword);
    QString makeFile(const QString &name, const QByteArray &content);
    void putOnStore(const FtpServerProcess &server, const QString &name);

    // Both servers share credentials and differ in their jail. deleteByName uses both so deletion
    // works whether the session starts at "/" or at a deep path.
    FtpServerProcess m_ftp{FtpServerProcess::Jail::Chroot, kUser, kPassword};
    FtpServerProcess m_ftpNoChroot{FtpServerProcess::Jail::NoChroot, kUser, kPassword};
    QTemporaryDir m_dir;
    // Guards m_logLines, because transfers log from their worker threads.
    std::mutex m_logMutex;
    QStringList m_logLines;
};

// Both servers are started once for the whole run, and the log sink stays installed until
// secretsNeverLogged removes it.
void TestMediaStore::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(m_ftp.start(), qPrintable(m_ftp.errorString()));
    QVERIFY2(m_ftpNoChroot.start(), qPrintable(m_ftpNoChroot.errorString()));
    // Transfers log from their worker threads.
    Log::setSink([this](LogLevel, const QString &line) {
        std::lock_guard lock(m_logMutex);
        m_logLines.append(line);
    });
}

void TestMediaStore::init()
{
    // Tests replace the settings freely, including the password, the CA file and the host. This
    // puts every test back on the chrooted server.
    useStore(m_ftp.hostSetting());
}

void TestMediaStore::useStore(const QString &host, const QString &password)
{
    // A fresh settings object, so anything an earlier test set, such as the CA file, is cleared.
    InstallationSettings settings;
    settings.apiBaseUrl = u"http://127.0.0.1:9/public/api/"_s;
    settings.apiKey = u"k"_s;
    settings.ftpHost = host;
    settings.ftpUser = kUser;
    settings.ftpPassword = password;
    settings.publicUploadsUrl = kPrefix;
    InstallationSettings::setCurrent(settings);
}

// Returns an empty path if the file cannot be created. Truncate lets a name be reused with new
// content.
QString TestMediaStore::makeFile(const QString &name, const QByteArray &content)
{
    QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(content);
    return path;
}

void TestMediaStore::putOnStore(const FtpServerProcess &server, const QString &name)
{
    // Writes a known file straight into the server's root, without going through FTP.
    QFile file(QDir(server.rootDir()).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("stored");
}

void TestMediaStore::storeAddressSetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("host"); // empty: the setting is refused
    QTest::addColumn<int>("port");

    // A missing port reads as 21. Rows with an empty host column must be refused with an error.
    QTest::newRow("host only") << u"media.example.test"_s << u"media.example.test"_s << 21;
    QTest::newRow("host and port") << u"media.example.test:2121"_s << u"media.example.test"_s << 2121;
    QTest::newRow("with scheme") << u"ftp://10.0.0.5:21/"_s << u"10.0.0.5"_s << 21;
    // With a port, an IPv6 address is written in brackets, and the brackets are not part of the
    // host read. A bare IPv6 address takes port 21.
    QTest::newRow("ipv6 with port") << u"[::1]:2121"_s << u"::1"_s << 2121;
    QTest::newRow("ipv6 bare") << u"fe80::1"_s << u"fe80::1"_s << 21;
    QTest::newRow("port zero") << u"h:0"_s << QString() << 0;
    QTest::newRow("port not a number") << u"h:ftp"_s << QString() << 0;
    QTest::newRow("port too large") << u"h:70000"_s << QString() << 0;
    QTest::newRow("credentials in host") << u"user:pw@h"_s << QString() << 0;
    QTest::newRow("path in host") << u"h/uploads"_s << QString() << 0;
    QTest::newRow("relative folder") << u"file:uploads"_s << QString() << 0;
    QTest::newRow("empty") << QString() << QString() << 0;
}

void TestMediaStore::storeAddressSetting()
{
    QFETCH(QString, setting);
    QFETCH(QString, host);
    QFETCH(int, port);
    InstallationSettings settings;
    settings.ftpHost = setting;
    QString error;
    const std::optional<MediaStoreTarget> target = MediaStoreTarget::fromSettings(settings, &error);
    if (host.isEmpty()) {
        QVERIFY(!target);
        QVERIFY(!error.isEmpty());
        return;
    }
    QVERIFY2(target, qPrintable(error));
    QCOMPARE(target->host, host);
    QCOMPARE(target->port, port);
    // Every accepted row names a remote host, so none of them selects the local-folder store.
    QVERIFY(!target->isLocal());
}

void TestMediaStore::uploadReportsProgressAndPublicAddress()
{
    // Just over 3 MiB, so the upload spans several progress steps. The odd 17 bytes make the final
    // count exact rather than round.
    const QByteArray content = randomBytes(3 * 1024 * 1024 + 17);
    const QString local = makeFile(u"lesson.mkv"_s, content);

    QList<Step> steps;
    bool allOnThisThread = true;
    QThread *uiThread = QThread::currentThread();
    const UploadResult result =
        QCoro::waitFor(captured(MediaStore::upload(local, u"chap-1"_s, [&](qint64 sent, qint64 total) {
            allOnThisThread = allOnThisThread && QThread::currentThread() == uiThread;
            steps.append({sent, total});
        })));

    QVERIFY2(!result.threw, qPrintable(result.error));
    QCOMPARE(result.address, std::optional(kPrefix + u"chap-1.mkv"_s));
    QCOMPARE(readAll(QDir(m_ftp.rootDir()).filePath(u"chap-1.mkv"_s)), content);

    QVERIFY(allOnThisThread);
    // The first step must be (0, total) and the last (total, total), and sent must never go down
    // between steps.
    QVERIFY(steps.size() >= 2);
    QCOMPARE(steps.first(), Step(0, content.size()));
    QCOMPARE(steps.last(), Step(content.size(), content.size()));
    for (qsizetype i = 1; i < steps.size(); ++i)
        QVERIFY(steps.at(i).first >= steps.at(i - 1).first);
}

void TestMediaStore::mediaUploadObjectFollowsProgress()
{
    const QString local = makeFile(u"question.png"_s, randomBytes(200 * 1024));
    // Before start, sent() is 0 and total() reads 100.
    MediaUpload upload(local, u"q-7"_s, MediaStore::kTestAuthoringTimeout);
    QCOMPARE(upload.sent(), 0);
    QCOMPARE(upload.total(), 100);
    QSignalSpy spy(&upload, &MediaUpload::progressChanged);

    const UploadResult result = QCoro::waitFor(captured(upload.start()));
    QVERIFY2(!result.threw, qPrintable(result.error));
    QCOMPARE(result.address, std::optional(kPrefix + u"q-7.png"_s));
    QVERIFY(spy.size() >= 2);
    // After completion, both counts hold the real file size, so fraction() is exactly 1.
    QCOMPARE(upload.sent(), 200 * 1024);
    QCOMPARE(upload.total(), 200 * 1024);
    QCOMPARE(upload.fraction(), 1.0);
    QVERIFY(!upload.isRunning());
}

void TestMediaStore::uploadReplacesAnExistingFileWhole()
{
    const QString stored = QDir(m_ftp.rootDir()).filePath(u"v-2.mp4"_s);
    putOnStore(m_ftp, u"v-2.mp4"_s);
    // The marker content putOnStore wrote. It must survive the cancelled upload.
    const QByteArray stale = readAll(stored);

    // An upload broken off half-way leaves the file the record points at as it was.
    const QString big = m_dir.filePath(u"big-ftp.mp4"_s);
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Resizing gives a large file without writing it, so the transfer is still running when
        // the cancel arrives.
        QVERIFY(file.resize(512LL * 1024 * 1024));
    }
    auto *broken = new MediaUpload(big, u"v-2"_s);
    // Cancels on the first progress step that reports bytes sent. The connection's context is the
    // upload itself, so the connection goes when the upload is deleted.
    connect(broken, &MediaUpload::progressChanged, broken, [broken](qint64 sent, qint64) {
        if (sent > 0)
            broken->cancel();
    });
    const UploadResult cancelled = QCoro::waitFor(captured(broken->start()));
    delete broken;
    QVERIFY(cancelled.threw);
    // The cancelled upload raised, and the stored file still has its old content.
    QCOMPARE(readAll(stored), stale);

    // A complete one replaces it.
    const QByteArray content = randomBytes(100 * 1024);
    const UploadResult done =
        QCoro::waitFor(captured(MediaStore::upload(makeFile(u"new.mp4"_s, content), u"v-2"_s)));
    QVERIFY2(!done.threw, qPrintable(done.error));
    QCOMPARE(readAll(stored), content);
    // The completed upload leaves no ".part" file beside the replaced one.
    QVERIFY(!QDir(m_ftp.rootDir()).exists(u"v-2.mp4.part"_s));
}

void TestMediaStore::uploadIsRetriedOnce()
{
    // The first control connection is aborted. A single retry then succeeds, so the proxy sees
    // exactly two connections.
    ControlProxy proxy(m_ftp.port(), 1);
    useStore(proxy.hostSetting());
    const QByteArray content = randomBytes(64 * 1024);
    const QString local = makeFile(u"retry.mp4"_s, content);

    const UploadResult result = QCoro::waitFor(captured(MediaStore::upload(local, u"retried"_s)));
    QVERIFY2(!result.threw, qPrintable(result.error));
    QCOMPARE(result.address, std::optional(kPrefix + u"retried.mp4"_s));
    QCOMPARE(proxy.connections(), 2);
    QCOMPARE(readAll(QDir(m_ftp.rootDir()).filePath(u"retried.mp4"_s)), content);
}

void TestMediaStore::uploadFailingTwiceRaisesTheError()
{
    // Every connection is dropped. Exactly two connections show that the upload tries once more
    // and no further before raising.
    ControlProxy proxy(m_ftp.port(), 1000);
    useStore(proxy.hostSetting());
    const QString local = makeFile(u"never.mp4"_s, "x");

    const UploadResult result = QCoro::waitFor(captured(MediaStore::upload(local, u"never"_s)));
    QVERIFY(result.threw);
    QVERIFY(!result.error.isEmpty());
    QCOMPARE(proxy.connections(), 2);
    QVERIFY(!QFile::exists(QDir(m_ftp.rootDir()).filePath(u"never.mp4"_s)));
}

void TestMediaStore::uploadRefusedByServerGivesNoAddress()
{
    ControlProxy proxy(m_ftp.port(), 0);
    useStore(proxy.hostSetting());
    const QString local = makeFile(u"refused.mp4"_s, "x");
    QFile root(m_ftp.rootDir());
    const QFile::Permissions before = root.permissions();
    // Takes write permission from the server root so the server refuses the store. Permissions are
    // restored right after the upload, before any check can end the test early.
    QVERIFY(root.setPermissions(QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                | QFile::ReadOther | QFile::ExeOther));

    const UploadResult result = QCoro::waitFor(captured(MediaStore::upload(local, u"refused"_s)));
    root.setPermissions(before);
    QVERIFY2(!result.threw, qPrintable(result.error));
    QCOMPARE(result.address, std::nullopt);
    // A refusal is an answer, not a failure: no second attempt.
    QCOMPARE(proxy.connections(), 1);
}

void TestMediaStore::namesAreTakenLiterally()
{
    const QString local = makeFile(u"odd.pdf"_s, "pdf");
    // The name contains '%', a space and '#'. It must reach the server as written, with "%41" not
    // decoded.
    const UploadResult result = QCoro::waitFor(captured(MediaStore::upload(local, u"a%41 #b"_s)));
    QVERIFY2(!result.threw, qPrintable(result.error));
    QVERIFY(QDir(m_ftp.rootDir()).exists(u"a%41 #b.pdf"_s));
    // Deletion succeeds with an empty error string, using the same literal name.
    QCOMPARE(QCoro::waitFor(MediaStore::deleteFiles({u"a%41 #b.pdf"_s})), QString());
    QVERIFY(!QDir(m_ftp.rootDir()).exists(u"a%41 #b.pdf"_s));
}

void TestMediaStore::deleteByName_data()
{
    QTest::addColumn<bool>("chroot");
    QTest::newRow("start directory is /") << true;
    QTest::newRow("start directory is a deep path") << false;
}

void TestMediaStore::deleteByName()
{
    QFETCH(bool, chroot);
    // Selects the server whose session starts at "/" or the one whose start directory is a deep
    // path.
    const FtpServerProcess &server = chroot ? m_ftp : m_ftpNoChroot;
    putOnStore(server, u"ab12.pdf"_s);
    putOnStore(server, u"chap 9.mp4"_s);
    putOnStore(server, u"keep.pdf"_s);
    ControlProxy proxy(server.port(), 0);
    useStore(proxy.hostSetting());

    const QString error = QCoro::waitFor(MediaStore::deleteFiles({u"ab12.pdf"_s, u"chap 9.mp4"_s}));
    QCOMPARE(error, QString());
    const QDir root(server.rootDir());
    QVERIFY(!root.exists(u"ab12.pdf"_s));
    QVERIFY(!root.exists(u"chap 9.mp4"_s));
    QVERIFY(root.exists(u"keep.pdf"_s));
    // Both files go in one session. QTRY waits for the proxy to see the client close it.
    QCOMPARE(proxy.connections(), 1);
    QTRY_COMPARE(proxy.openConnections(), 0);
}

void TestMediaStore::deleteOfMissingFileReportsError()
{
    putOnStore(m_ftp, u"present.pdf"_s);
    const QString error = QCoro::waitFor(MediaStore::deleteFiles({u"gone.pdf"_s, u"present.pdf"_s}));
    QVERIFY(error.contains(u"gone.pdf"_s));
    // The first failure stops the deletion; the caller keeps the record.
    QVERIFY(QDir(m_ftp.rootDir()).exists(u"present.pdf"_s));
}

void TestMediaStore::deleteRejectsNamesOutsideTheFolder_data()
{
    QTest::addColumn<QString>("name");
    // Each name points outside the store's folder, is empty, or would add a command. The whole
    // list is refused before any connection, even though "ok.pdf" comes first.
    QTest::newRow("parent") << u"../pureftpd.passwd"_s;
    QTest::newRow("sub folder") << u"sub/keep.pdf"_s;
    QTest::newRow("absolute") << u"/etc/hostname"_s;
    QTest::newRow("dot dot") << u".."_s;
    QTest::newRow("empty") << QString();
    // The CR LF would end the first command line and start a second one if sent as is.
    QTest::newRow("second command") << u"x.pdf\r\nDELE keep.pdf"_s;
}

void TestMediaStore::deleteRejectsNamesOutsideTheFolder()
{
    QFETCH(QString, name);
    putOnStore(m_ftp, u"keep.pdf"_s);
    ControlProxy proxy(m_ftp.port(), 0);
    useStore(proxy.hostSetting());

    const QString error = QCoro::waitFor(MediaStore::deleteFiles({u"ok.pdf"_s, name}));
    QVERIFY(!error.isEmpty());
    QCOMPARE(proxy.connections(), 0);
    QVERIFY(QDir(m_ftp.rootDir()).exists(u"keep.pdf"_s));
}

void TestMediaStore::emptyListOpensNoSession()
{
    ControlProxy proxy(m_ftp.port(), 0);
    useStore(proxy.hostSetting());
    QCOMPARE(QCoro::waitFor(MediaStore::deleteFiles({})), QString());
    // An empty list opens no connection at all, and still reports success.
    QCOMPARE(proxy.connections(), 0);
    // Nothing to delete needs no store at all.
    useStore(QString());
    QCOMPARE(QCoro::waitFor(MediaStore::deleteFiles({})), QString());
}

void TestMediaStore::manyDeletionsAtOnceAllEnd()
{
    // More deletions at once than the server takes clients (pure-ftpd: 50):
    // each must still end, and end with its file gone.
    constexpr int kDeletions = 120;
    const QDir root(m_ftp.rootDir());
    for (int i = 0; i < kDeletions; ++i)
        putOnStore(m_ftp, u"bulk-%1.pdf"_s.arg(i));

    int ended = 0;
    QStringList errors;
    for (int i = 0; i < kDeletions; ++i) {
        // Each deletion is a separate coroutine started at once, so all 120 run at the same time.
        // They report through pointers to the locals above, which QTRY keeps alive while it waits.
        [](QStringList names, int *endCount, QStringList *failures) -> QCoro::Task<void> {
            const QString error = co_await MediaStore::deleteFiles(std::move(names));
            if (!error.isEmpty())
                failures->append(error);
            ++*endCount;
        }(QStringList{u"bulk-%1.pdf"_s.arg(i)}, &ended, &errors);
    }
    // Waits up to 120 seconds for every coroutine to finish.
    QTRY_COMPARE_WITH_TIMEOUT(ended, kDeletions, 120000);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    // No "bulk-" file is left in the server root.
    QCOMPARE(root.entryList({u"bulk-*"_s}, QDir::Files), QStringList());
}

void TestMediaStore::refusedConnectionReportsError()
{
    // The probe takes a free local port and releases it when the block ends, leaving a port where
    // nothing listens.
    quint16 unused = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        unused = probe.serverPort();
    }
    useStore(u"127.0.0.1:%1"_s.arg(unused));
    // Both deletion and upload must report the failed connection: deletion as an error string,
    // upload by raising.
    QVERIFY(!QCoro::waitFor(MediaStore::deleteFiles({u"a.pdf"_s})).isEmpty());

    const UploadResult result =
        QCoro::waitFor(captured(MediaStore::upload(makeFile(u"a.mp4"_s, "x"), u"a"_s)));
    QVERIFY(result.threw);
    QVERIFY(!result.error.isEmpty());

    // An empty host setting and a port above 65535 are both refused, and deletion reports it.
    useStore(QString());
    QVERIFY(!QCoro::waitFor(MediaStore::deleteFiles({u"a.pdf"_s})).isEmpty());
    useStore(u"127.0.0.1:99999"_s);
    QVERIFY(!QCoro::waitFor(MediaStore::deleteFiles({u"a.pdf"_s})).isEmpty());
}

void TestMediaStore::badPasswordReportsError()
{
    useStore(m_ftp.hostSetting(), u"wrong"_s);
    const QString error = QCoro::waitFor(MediaStore::deleteFiles({u"a.pdf"_s}));
    // 530 is the FTP reply code for a refused login. The error must carry it.
    QVERIFY2(error.contains(u"530"_s), qPrintable(error));
}

void TestMediaStore::silentServerTimesOutWithoutBlockingTheLoop()
{
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    useStore(u"127.0.0.1:%1"_s.arg(silent.serverPort()));

    bool loopRan = false;
    // The timer can only fire if the event loop keeps running while waitFor waits out the 2 second
    // timeout on the silent server.
    QTimer::singleShot(50ms, this, [&loopRan] { loopRan = true; });
    const QString error = QCoro::waitFor(MediaStore::deleteFiles({u"a.pdf"_s}, 2s));
    QVERIFY(!error.isEmpty());
    QVERIFY(loopRan);
}

void TestMediaStore::tlsWhenTheServerOffersIt()
{
    // This server refuses unencrypted sessions, so every success below went over TLS.
    FtpServerProcess tlsServer(FtpServerProcess::Jail::Chroot, kUser, kPassword,
                               FtpServerProcess::Security::Tls);
    QVERIFY2(tlsServer.start(), qPrintable(tlsServer.errorString()));
    // Starts from the current settings, so only the host and the CA file change.
    InstallationSettings settings = InstallationSettings::current();
    settings.ftpHost = tlsServer.hostSetting();
    // The CA file lets the store verify the test server's certificate.
    settings.ftpCaFile = tlsServer.certificateFile();
    InstallationSettings::setCurrent(settings);

    const QByteArray content = randomBytes(50 * 1024);
    const UploadResult result =
        QCoro::waitFor(captured(MediaStore::upload(makeFile(u"tls.mp4"_s, content), u"t-1"_s)));
    QVERIFY2(!result.threw, qPrintable(result.error));
    QCOMPARE(readAll(QDir(tlsServer.rootDir()).filePath(u"t-1.mp4"_s)), content);
    QCOMPARE(QCoro::waitFor(MediaStore::deleteFiles({u"t-1.mp4"_s}, 10s)), QString());
    QVERIFY(!QDir(tlsServer.rootDir()).exists(u"t-1.mp4"_s));

    // A certificate nobody vouches for is an error, never a quiet fall-back to plain text.
    settings.ftpCaFile.clear();
    InstallationSettings::setCurrent(settings);
    const QString error = QCoro::waitFor(MediaStore::deleteFiles({u"t-2.mp4"_s}, 10s));
    QVERIFY2(error.contains(u"certificate"_s, Qt::CaseInsensitive), qPrintable(error));
}

void TestMediaStore::localFolderStore()
{
    const QString folder = m_dir.filePath(u"store"_s);
    QVERIFY(QDir().mkpath(folder));
    // A file URL as the host setting selects the local-folder store.
    useStore(QUrl::fromLocalFile(folder).toString());

    const QByteArray content = randomBytes(600 * 1024);
    const QString local = makeFile(u"clip.webm"_s, content);
    QList<Step> steps;
    const UploadResult result =
        QCoro::waitFor(captured(MediaStore::upload(local, u"c-1"_s, [&steps](qint64 sent, qint64 total) {
            steps.append({sent, total});
        })));
    QVERIFY2(!result.threw, qPrintable(result.error));
    QCOMPARE(result.address, std::optional(kPrefix + u"c-1.webm"_s));
    QCOMPARE(readAll(QDir(folder).filePath(u"c-1.webm"_s)), content);
    // The local copy also reports progress, ending at (size, size).
    QCOMPARE(steps.last(), Step(content.size(), content.size()));

    QCOMPARE(QCoro::waitFor(MediaStore::deleteFiles({u"c-1.webm"_s})), QString());
    QVERIFY(!QDir(folder).exists(u"c-1.webm"_s));
    // Deleting the same name again must fail and name the file. A name reaching outside the folder
    // is refused, and the folder itself stays.
    QVERIFY(QCoro::waitFor(MediaStore::deleteFiles({u"c-1.webm"_s})).contains(u"c-1.webm"_s));
    QVERIFY(!QCoro::waitFor(MediaStore::deleteFiles({u"../store"_s})).isEmpty());
    QVERIFY(QDir(folder).exists());
}

void TestMediaStore::localInterruptedUploadLeavesNothing()
{
    const QString folder = m_dir.filePath(u"store2"_s);
    QVERIFY(QDir().mkpath(folder));
    useStore(QUrl::fromLocalFile(folder).toString());
    {
        QFile old(QDir(folder).filePath(u"v-1.mp4"_s));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old video");
    }
    // A large sparse source: the copy is still running when the cancel arrives.
    const QString local = m_dir.filePath(u"big.mp4"_s);
    {
        QFile big(local);
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(512LL * 1024 * 1024));
    }

    // Cancels on the first progress step with bytes sent, as in uploadReplacesAnExistingFileWhole.
    auto *upload = new MediaUpload(local, u"v-1"_s);
    connect(upload, &MediaUpload::progressChanged, upload, [upload](qint64 sent, qint64) {
        if (sent > 0)
            upload->cancel();
    });
    const UploadResult result = QCoro::waitFor(captured(upload->start()));
    delete upload;
    QVERIFY(result.threw);
    // Hidden files are listed too, so a leftover partial copy would show. Only the old file
    // remains, with its old content.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"v-1.mp4"_s});
    QCOMPARE(readAll(QDir(folder).filePath(u"v-1.mp4"_s)), QByteArray("old video"));
}

void TestMediaStore::secretsNeverLogged()
{
    // Removing the sink first stops further lines from being appended while they are checked. The
    // lock still orders this with any line a worker was writing.
    Log::setSink({});
    std::lock_guard lock(m_logMutex);
    // The earlier tests must have logged something, or the checks below would prove nothing.
    QVERIFY(!m_logLines.isEmpty());
    for (const QString &line : std::as_const(m_logLines)) {
        QVERIFY2(!line.contains(kPassword) && !line.contains(u"S3cret"_s), qPrintable(line));
        QVERIFY2(!line.contains(kUser), qPrintable(line));
        // The wrong password used by badPasswordReportsError must not appear either.
        QVERIFY2(!line.contains(u"wrong"_s), qPrintable(line));
    }
}

QTEST_GUILESS_MAIN(TestMediaStore)
#include "tst_media_store.moc"
