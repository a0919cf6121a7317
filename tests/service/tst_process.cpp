// qn-service as a process: where its API key comes from (exactly one of
// --api-key-file, QN_SERVICE_API_KEY and --api-key) and a prompt stop on
// SIGTERM even while clients hold idle keep-alive connections.

#include "service_http.h"

#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

struct Exit
{
    // The code stays -1 when the process timed out or did not exit normally.
    int code = -1;
    QString stderrText;
};

// Runs qn-service to its end with the given arguments and key variable (unset when null).
Exit runService(const QStringList &extraArgs, const QString &keyVariable)
{
    // The folder is removed when runService returns, after the process has ended.
    QTemporaryDir dir;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The inherited variable is removed first, so only the given sources count. A null keyVariable
    // leaves it unset, while u""_s sets it empty.
    environment.remove(u"QN_SERVICE_API_KEY"_s);
    if (!keyVariable.isNull())
        environment.insert(u"QN_SERVICE_API_KEY"_s, keyVariable);
    process.setProcessEnvironment(environment);
    // Port 0 lets the system choose a free port.
    process.start(qEnvironmentVariable("QN_SERVICE_BIN"),
                  QStringList{u"--listen"_s, u"127.0.0.1:0"_s, u"--db"_s, dir.filePath(u"s.sqlite"_s),
                              u"--media"_s, dir.filePath(u"media"_s), u"--fast-hash"_s}
                      + extraArgs);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        // After 10 s the process is killed, and the default Exit (code -1) fails the caller's
        // comparison with 2.
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // An empty path reports a file that could not be opened or fully written.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return path;
}

} // namespace

class TestProcess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachKeySourceIsAccepted_data()
    {
        QTest::addColumn<QnServiceProcess::KeySource>("source");
        QTest::newRow("environment") << QnServiceProcess::KeySource::Environment;
        QTest::newRow("key file") << QnServiceProcess::KeySource::KeyFile;
        QTest::newRow("argument") << QnServiceProcess::KeySource::Argument;
    }

    void eachKeySourceIsAccepted()
    {
        QFETCH(QnServiceProcess::KeySource, source);
        // Each row starts its own process with its own key source.
        QnServiceProcess service({false, {}, source});
        QString error;
        QVERIFY2(service.start(&error), qPrintable(error));
        QCOMPARE(api(service, u"rest/users"_s).status, 200);

        HttpCall wrong;
        wrong.url = service.baseUrl() + u"rest/users"_s;
        // The key with one extra character must be refused, so only the exact key is accepted.
        wrong.headers.push_back({"X-API-KEY", service.apiKey().toUtf8() + "x"});
        QCOMPARE(httpCall(wrong).status, 401);
    }

    void keyFileGivesItsTrimmedFirstLine()
    {
        QTemporaryDir dir;
        // Only the first line counts; the rest of the file cannot start a service.
        const QString path = writeFile(dir, u"key"_s, "  \tfile-key \r\nsecond line\n");
        QVERIFY(!path.isEmpty());
        QTemporaryDir serviceDir;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"QN_SERVICE_API_KEY"_s);
        process.setProcessEnvironment(environment);
        process.start(qEnvironmentVariable("QN_SERVICE_BIN"),
                      {u"--listen"_s, u"127.0.0.1:0"_s, u"--db"_s, serviceDir.filePath(u"s.sqlite"_s),
                       u"--media"_s, serviceDir.filePath(u"media"_s), u"--fast-hash"_s, u"--api-key-file"_s,
                       path});
        // QTRY spins the event loop for up to 20 s until the first output line arrives or the
        // process ends. That line is the base address.
        QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine() || process.state() == QProcess::NotRunning, 20000);
        const QString base = QString::fromUtf8(process.readLine()).trimmed();
        QVERIFY2(base.endsWith(u"/public/api/"_s), qPrintable(base));

        // The guard stops the process on every return, including the early return of a failed
        // QCOMPARE.
        const auto stop = qScopeGuard([&process] {
            process.terminate();
            process.waitForFinished(10000);
        });
        for (const auto &[key, status] :
             {std::pair{QByteArray("file-key"), 200}, {QByteArray("second line"), 401}}) {
            HttpCall call;
            call.url = base + u"rest/users"_s;
            call.headers.push_back({"X-API-KEY", key});
            QCOMPARE(httpCall(call).status, status);
        }
    }

    void keySourceMustBeExactlyOne_data()
    {
        // The files live in m_keyDir, which lasts as long as the test object, so they still exist
        // when the rows run after this data function.
        const QString keyFile = writeFile(m_keyDir, u"key"_s, "from-file\n");
        // The first line is blank even though a later line holds a key, and only the first line is
        // read.
        const QString blankFile = writeFile(m_keyDir, u"blank"_s, " \n\nlater-key\n");

        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("keyVariable");
        QTest::addColumn<QString>("message");
        QTest::newRow("none") << QStringList{} << QString() << u"no API key"_s;
        QTest::newRow("argument and variable") << QStringList{u"--api-key"_s, u"k"_s} << u"k"_s
                                               << u"more than once (QN_SERVICE_API_KEY and --api-key)"_s;
        QTest::newRow("file and argument")
            << QStringList{u"--api-key-file"_s, keyFile, u"--api-key"_s, u"k"_s} << QString()
            << u"more than once (--api-key-file and --api-key)"_s;
        QTest::newRow("variable and file") << QStringList{u"--api-key-file"_s, keyFile} << u"k"_s
                                           << u"more than once (QN_SERVICE_API_KEY and --api-key-file)"_s;
        QTest::newRow("argument twice") << QStringList{u"--api-key"_s, u"a"_s, u"--api-key"_s, u"b"_s}
                                        << QString() << u"more than once (--api-key and --api-key)"_s;
        QTest::newRow("empty variable")
            << QStringList{} << u""_s << u"the API key from QN_SERVICE_API_KEY is empty"_s;
        QTest::newRow("blank first line") << QStringList{u"--api-key-file"_s, blankFile} << QString()
                                          << u"the API key from --api-key-file is empty"_s;
        QTest::newRow("missing file") << QStringList{u"--api-key-file"_s, m_keyDir.filePath(u"absent"_s)}
                                      << QString() << u"cannot read the API key file"_s;
    }

    void keySourceMustBeExactlyOne()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, keyVariable);
        QFETCH(QString, message);
        const Exit exit = runService(args, keyVariable);
        // Every refused start ends with exit code 2 and prints the usage text.
        QCOMPARE(exit.code, 2);
        QVERIFY2(exit.stderrText.contains(message), qPrintable(exit.stderrText));
        QVERIFY2(exit.stderrText.contains(u"usage:"_s), qPrintable(exit.stderrText));
    }

    void sigtermEndsIdleKeepAliveConnections_data()
    {
        QTest::addColumn<bool>("afterRequest");
        QTest::newRow("after a request") << true;
        QTest::newRow("before any request") << false;
    }

    void sigtermEndsIdleKeepAliveConnections()
    {
        QFETCH(bool, afterRequest);
        QnServiceProcess service;
        QString error;
        QVERIFY2(service.start(&error), qPrintable(error));
        const QUrl base(service.baseUrl());

        // A raw socket keeps its connection open after the answer, which QNetworkAccessManager
        // would hide.
        QTcpSocket socket;
        socket.connectToHost(base.host(), static_cast<quint16>(base.port()));
        QVERIFY(socket.waitForConnected(5000));
        if (afterRequest) {
            socket.write(
                "GET " + base.path().toUtf8() + "rest/users HTTP/1.1\r\nHost: " + base.host().toUtf8()
                + "\r\nConnection: keep-alive\r\nX-API-KEY: " + service.apiKey().toUtf8() + "\r\n\r\n");
            QByteArray answer;
            // Reads gather until the body's "per_page" arrives; the event loop runs between tries.
            QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll()).contains("\"per_page\""), 10000);
            QVERIFY(answer.startsWith("HTTP/1.1 200"));
            // The answer must not announce a close, so the connection stays idle but open.
            QVERIFY(!answer.contains("Connection: close"));
        }

        // The keep-alive time-out is 5 s; stopping must not wait for it.
        QVERIFY(service.stop(3000));
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 3000);
    }

    void logLinesStayWholeAndEscaped()
    {
        QTemporaryDir dir;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QN_SERVICE_API_KEY"_s, u"log-key"_s);
        process.setProcessEnvironment(environment);
        process.start(qEnvironmentVariable("QN_SERVICE_BIN"),
                      {u"--listen"_s, u"127.0.0.1:0"_s, u"--db"_s, dir.filePath(u"s.sqlite"_s), u"--media"_s,
                       dir.filePath(u"media"_s), u"--fast-hash"_s});
        QTRY_VERIFY_WITH_TIMEOUT(process.canReadLine() || process.state() == QProcess::NotRunning, 20000);
        const QUrl base(QString::fromUtf8(process.readLine()).trimmed());
        QVERIFY(base.isValid());

        // A forged line through the path, and many requests at once from several connections.
        QTcpSocket forger;
        forger.connectToHost(base.host(), static_cast<quint16>(base.port()));
        QVERIFY(forger.waitForConnected(5000));
        // The path carries an encoded CR LF followed by text shaped like a log line. In the log it
        // must show as \x0d\x0a inside one line.
        forger.write("GET " + base.path().toUtf8()
                     + "rest/courses%0d%0aGET%20/public/api/rest/forged%20200%200.1ms HTTP/1.1\r\nX-API-KEY: "
                       "log-key\r\n"
                       "Connection: close\r\n\r\n");
        // "Connection: close" lets the service end this connection once it has answered.
        QTRY_COMPARE_WITH_TIMEOUT(forger.state(), QAbstractSocket::UnconnectedState, 10000);
        QNetworkAccessManager manager;
        std::vector<QNetworkReply *> replies;
        // Sixty requests go out at once; QNetworkAccessManager spreads them over several
        // connections, so log lines are written concurrently.
        for (int i = 0; i < 60; ++i) {
            QNetworkRequest request{QUrl(base.toString() + u"rest/courses/c%1"_s.arg(i))};
            request.setRawHeader("X-API-KEY", "log-key");
            replies.push_back(manager.get(request));
        }
        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(replies.begin(), replies.end(), [](QNetworkReply *r) { return r->isFinished(); }),
            20000);
        // On Unix terminate() sends SIGTERM, and the service must exit within 10 s with its log
        // flushed.
        process.terminate();
        QVERIFY(process.waitForFinished(10000));

        const QList<QByteArray> lines = process.readAllStandardError().split('\n');
        // Each line must be a method, a path under /public/api/, a three-digit status and a time
        // with one decimal in ms.
        static const QRegularExpression whole(u"^(GET|PUT) /public/api/[^\\n]* \\d{3} \\d+\\.\\dms$"_s);
        int logged = 0;
        for (const QByteArray &line : lines) {
            if (line.isEmpty())
                continue;
            QVERIFY2(whole.match(QString::fromUtf8(line)).hasMatch(), line.constData());
            // A line containing "rest/forged 200" must also carry the escaped CR LF, so it is the
            // forged request's own line and not one of its own.
            QVERIFY2(!line.contains("rest/forged 200") || line.contains("\\x0d\\x0a"), line.constData());
            ++logged;
        }
        // 61 = 60 course requests + 1 forged-path request; a merged or split line would change the
        // count or fail the pattern.
        QCOMPARE(logged, 61);
    }

private:
    // Holds the key files of the refused start-ups.
    QTemporaryDir m_keyDir; // key files of the refused start-ups
};

QTEST_GUILESS_MAIN(TestProcess)
#include "tst_process.moc"
