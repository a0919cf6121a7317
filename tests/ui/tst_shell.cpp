// The host's decisions (window arithmetic, frame theme, arguments) and the
// application library started through its entry as the host starts it.

#include "fixtures/fake_platform.h"
#include "host_decisions.h"
#include "platform/host_context.h"

#include <QApplication>
#include <QImage>
#include <QLibrary>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Runs as one QtTest executable: the first four slots call the host's pure decision functions, and
// the last loads the application library and calls its entry the way the host does.
class TstShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a DPI with the physical size and origin expected from the host's logical
    // window size and origin. The rows expect a scale of dpi / 96: at 120 dpi, 120 / 96 = 1.25, so
    // 1280 × 1.25 = 1600, 720 × 1.25 = 900 and 10 × 1.25 = 12.5, truncated to 12.
    void scaleArithmetic_data()
    {
        QTest::addColumn<unsigned>("dpi");
        QTest::addColumn<QSize>("physical");
        QTest::addColumn<QPoint>("origin");
        QTest::newRow("100 %") << 96u << QSize(1280, 720) << QPoint(10, 10);
        QTest::newRow("125 %") << 120u << QSize(1600, 900) << QPoint(12, 12);
        QTest::newRow("150 %") << 144u << QSize(1920, 1080) << QPoint(15, 15);
        // 175 %: 1280 * 1.75 = 2240, 720 * 1.75 = 1260, 10 * 1.75 = 17.5 truncated.
        QTest::newRow("175 %") << 168u << QSize(2240, 1260) << QPoint(17, 17);
    }

    void scaleArithmetic()
    {
        QFETCH(unsigned, dpi);
        QFETCH(QSize, physical);
        QFETCH(QPoint, origin);
        // One factor feeds both the size overload and the single-coordinate overload of scaled, so
        // the window and its origin must scale the same way.
        const double scale = HostDecisions::scaleFactor(dpi);
        QCOMPARE(
            HostDecisions::scaled(QSize(HostDecisions::kWindowWidth, HostDecisions::kWindowHeight), scale),
            physical);
        QCOMPARE(QPoint(HostDecisions::scaled(HostDecisions::kOriginX, scale),
                        HostDecisions::scaled(HostDecisions::kOriginY, scale)),
                 origin);
    }

    void centringInTheWorkArea()
    {
        // Each axis is centred on its own. In the first case (1920 − 1280) / 2 = 320 and (1040 −
        // 720) / 2 = 160. In the second the left edge is −1600 + (1600 − 1280) / 2 = −1440, so
        // negative work-area coordinates must be kept.
        const QSize window(1280, 720);
        // A work area with the task bar at the bottom.
        QCOMPARE(HostDecisions::centredIn(QRect(0, 0, 1920, 1040), window), QRect(320, 160, 1280, 720));
        // A second monitor to the left of the first.
        QCOMPARE(HostDecisions::centredIn(QRect(-1600, 0, 1600, 860), window), QRect(-1440, 70, 1280, 720));
        // A work area smaller than the window: its corner, size kept.
        QCOMPARE(HostDecisions::centredIn(QRect(0, 30, 1024, 738), window), QRect(0, 39, 1280, 720));
        // Too narrow and too short at once, so both axes fall back to the work area's top-left
        // (100, 50). In the case above only the width is short: x falls to 0 while y is still
        // centred, 30 + (738 − 720) / 2 = 39.
        QCOMPARE(HostDecisions::centredIn(QRect(100, 50, 1200, 700), window), QRect(100, 50, 1280, 720));
    }

    void frameTheme()
    {
        // Only the value 0 gives a dark frame. The values 1 and 7 show that any other value gives
        // a light one, and no value at all gives an empty optional rather than a choice.
        QCOMPARE(HostDecisions::darkFrame(0u), std::optional<bool>(true));
        QCOMPARE(HostDecisions::darkFrame(1u), std::optional<bool>(false));
        QCOMPARE(HostDecisions::darkFrame(7u), std::optional<bool>(false));
        QCOMPARE(HostDecisions::darkFrame(std::nullopt), std::optional<bool>());
    }

    void argumentsReachTheApplicationAsUtf8()
    {
        // Eight inputs give seven outputs because the first element, the program path, is dropped.
        // An argument holding an unpaired surrogate, high or low, comes out as an empty string as
        // a whole rather than with the bad unit skipped, and the empty argument stays empty.
        const std::vector<std::u16string> commandLine = {u"C:\\Program Files\\qn.exe",
                                                         u"--open",
                                                         u"Müller",
                                                         u"日本語",
                                                         u"\U0001F600",
                                                         std::u16string(1, char16_t(0xD800)) + u"x",
                                                         std::u16string(1, char16_t(0xDC00)),
                                                         u""};
        const std::vector<std::string> args = HostDecisions::entryArguments(commandLine);
        // These are the UTF-8 bytes of the inputs in the same order; the last three are the two
        // unpaired-surrogate arguments and the empty one.
        const std::vector<std::string> expected = {
            "--open", "M\xC3\xBCller", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xF0\x9F\x98\x80", "", "",
            ""};
        QCOMPARE(args, expected);
        QCOMPARE(HostDecisions::fromSystemEncoding("Müller"), std::string("M\xC3\xBCller"));
        // Bytes that do not decode give an empty string rather than a partly converted one, and a
        // null pointer gives the same.
        QCOMPARE(HostDecisions::fromSystemEncoding("bad \xFF\xFE bytes"), std::string());
        QCOMPARE(HostDecisions::fromSystemEncoding(nullptr), std::string());
        // Both paths are built by plain appending: the data folder is the install folder plus
        // /data, and the library sits directly in it as app.so.
        QCOMPARE(HostDecisions::dataFolder(u"/opt/quenlo"_s), u"/opt/quenlo/data"_s);
        QCOMPARE(HostDecisions::appLibrary(u"/opt/quenlo/data"_s), u"/opt/quenlo/data/app.so"_s);
    }

    void entryStartsOnSignInWhenSignedOut()
    {
        // Test mode points QStandardPaths at separate test locations, so the preference store
        // removed below is not the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The service is unreachable: start-up must still show its first screen.
        const QString settingsPath = dir.filePath(u"settings.ini"_s);
        QFile settings(settingsPath);
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[api]\nbase=http://127.0.0.1:9/public/api/\nkey=test\nconfig_id=none\n");
        settings.close();
        // The settings file's path is handed over through the environment, set before the library
        // is loaded and its entry called.
        qputenv("QUENLO_SETTINGS", settingsPath.toUtf8());
        // A fresh store: nobody signed in.
        QFile::remove(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                      + u"/../Quenlo/Quenlo/preferences.ini"_s);

        // The library path and the entry symbol come from build-time macros. A failed load reports
        // QLibrary's own error text, and the resolved address is cast to the entry's function
        // type.
        QLibrary library(QStringLiteral(QUENLO_APP_LIBRARY));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        auto entry = reinterpret_cast<QuenloAppMain>(library.resolve(QUENLO_APP_ENTRY));
        QVERIFY(entry);

        FakePlatform platform;
        QuenloHostPlugins plugins{};
        plugins.urlLauncher = &platform.urlLauncher;
        QWidget window;
        window.resize(1280, 720);
        bool ready = false;
        const char *args[] = {"--flag", "M\xC3\xBCller"};
        // Value-initialised, then filled field by field. structSize tells the entry which layout
        // it was handed, and the refusal at the end relies on that.
        QuenloHostContext context{};
        context.structSize = sizeof(QuenloHostContext);
        context.productVersion = "1.6.0+34";
        context.argc = 2;
        context.argv = args;
        context.dataDir = "";
        context.window = &window;
        context.plugins = &plugins;
        // host is an opaque pointer handed back to rootReady. The lambda captures nothing, so it
        // converts to a plain function pointer and reaches the flag only through that argument.
        context.host = &ready;
        context.rootReady = [](void *host) { *static_cast<bool *>(host) = true; };

        // The entry's start-up log line carries the version it was handed.
        std::fflush(stderr);
        // stderr is flushed, fd 2 is saved with dup and then replaced by the log file's
        // descriptor, so whatever the library writes to standard error lands in the file. The
        // redirect stays in place across the wait for ready, so lines written while the event loop
        // runs are caught too.
        const int savedStderr = ::dup(2);
        const QString logPath = dir.filePath(u"stderr.txt"_s);
        FILE *log = std::fopen(qPrintable(logPath), "w");
        ::dup2(::fileno(log), 2);
        // The entry returns its status at once, but rootReady may be called later. QTRY_VERIFY
        // spins the event loop until the flag is set or the default timeout ends.
        const int status = entry(&context);
        QTRY_VERIFY(ready);
        // Flushing before fd 2 is restored pushes buffered output into the log rather than onto
        // the real stderr.
        std::fflush(stderr);
        ::dup2(savedStderr, 2);
        ::close(savedStderr);
        std::fclose(log);

        QCOMPARE(status, 0);
        // The entry builds its screens inside the window it was handed but does not show it. The
        // router is found by object name and holds one page, the sign-in route.
        QVERIFY(!window.isVisible());
        QStackedWidget *router = window.findChild<QStackedWidget *>(u"router"_s);
        QVERIFY(router);
        QCOMPARE(router->count(), 1);
        QCOMPARE(router->currentWidget()->property("routeName").toString(), u"sign-in"_s);

        // The window icon waits for the first frame on screen; then it is
        // drawn at whatever size is asked for, the mark on a clear ground.
        QVERIFY(QApplication::windowIcon().isNull());
        // Showing the window is what produces the icon. The loop then checks three requested
        // sizes, a transparent top-left pixel and the mark's colour at (side / 8, side / 2), e.g.
        // (2, 8) for 16 and (32, 128) for 256.
        window.show();
        QTRY_VERIFY(!QApplication::windowIcon().isNull());
        QVERIFY(QApplication::windowIcon().availableSizes().contains(QSize(256, 256)));
        for (const int side : {16, 48, 256}) {
            const QImage mark = QApplication::windowIcon().pixmap(QSize(side, side)).toImage();
            QCOMPARE(mark.size(), QSize(side, side));
            QCOMPARE(mark.pixelColor(0, 0).alpha(), 0);
            QCOMPARE(mark.pixelColor(side / 8, side / 2), QColor(0x30, 0x70, 0xC5));
        }
        window.hide();

        QFile written(logPath);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray lines = written.readAll();
        // The handed version 1.6.0+34 must appear as 1.6.0 (34). The log's contents are the
        // failure message, so a mismatch shows what was written.
        QVERIFY2(lines.contains("1.6.0 (34)"), lines.constData());

        // A context from another build is refused.
        QuenloHostContext old = context;
        // A structSize of 8 is smaller than this build's struct, and the entry returns 1 for it.
        old.structSize = 8;
        QCOMPARE(entry(&old), 1);
    }
};

QTEST_MAIN(TstShell)
#include "tst_shell.moc"
