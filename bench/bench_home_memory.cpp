// Resident memory of qn on the home page once it has loaded, with no web view
// opened. Starts qn-service with the demo catalogue on a free loopback port,
// signs the demo student in through the service exactly as the app does
// (which binds a fresh device and writes the preference store), then runs the
// real qn as a separate process with that store and waits for the home page
// to report that courses, banners and their pictures are in. qn runs on the
// display in DISPLAY (e.g. under Xvfb), else offscreen. In turn with it runs
// the minimal Qt Widgets window beside this benchmark (anchor-window): what
// the libraries, fonts and window surfaces cost alike on this machine, which
// qn's figure is judged against.
//   bench_home_memory [path/to/qn] [runs]        target: p50 <= the anchor's p50 + 25 MB
//
// The signal is the development build's log line "Home page loaded"; a
// delivered build prints no log, so there the measurement falls back to the
// moment the resident size has stopped changing. QUENLO_BENCH_DETAIL=1 lists
// the largest resident mappings of each run. QN_SERVICE_BIN names
// qn-service (scripts/bench sets it), else it is looked for beside the bench.

#include "core/auth/auth_controller.h"
#include "core/config/installation_settings.h"
#include "core/services/shared_preferences_services.h"
#include "fixtures/qn_service.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr long kTargetAboveAnchorKiB = 25L * 1024;
constexpr int kLoadTimeoutMs = 60'000;
// After the page reports itself loaded, the carousel's first transition and
// late repaints may still touch memory: measure a moment later.
constexpr int kSettleMs = 1500;

// The demo's configuration record, as scripts/run names it.
const QString kDemoConfigId = u"5eed0001-0000-4000-8000-000000000001"_s;
const QString kDemoStudentPhone = u"+919876500002"_s;

struct Memory
{
    long rss = -1; // KiB
    long hwm = -1; // KiB
    // What the resident size is made of: the process's own heap and stacks,
    // mapped files (libraries, fonts), shared memory (window surfaces).
    long anon = -1;
    long file = -1;
    long shmem = -1;
};

long kibOf(const QByteArray &line, int labelLength)
{
    return line.mid(labelLength).trimmed().split(' ').constFirst().toLong();
}

Memory memoryOf(qint64 pid)
{
    Memory memory;
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return memory;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            memory.rss = kibOf(line, 6);
        else if (line.startsWith("VmHWM:"))
            memory.hwm = kibOf(line, 6);
        else if (line.startsWith("RssAnon:"))
            memory.anon = kibOf(line, 8);
        else if (line.startsWith("RssFile:"))
            memory.file = kibOf(line, 8);
        else if (line.startsWith("RssShmem:"))
            memory.shmem = kibOf(line, 9);
    }
    return memory;
}

// The largest resident mappings, summed by file ("[heap]", "[anon]" for the rest).
void printLargestMappings(qint64 pid, int count)
{
    QFile smaps(u"/proc/%1/smaps"_s.arg(pid));
    if (!smaps.open(QIODevice::ReadOnly))
        return;
    QHash<QByteArray, long> byName;
    QByteArray current;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[0].contains('-') && !line.endsWith(" kB"))
            current = fields.size() >= 6 ? fields[5] : QByteArray("[anon]");
        else if (line.startsWith("Rss:"))
            byName[current] += kibOf(line, 4);
    }
    std::vector<std::pair<long, QByteArray>> sorted;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        sorted.emplace_back(it.value(), it.key());
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    for (int i = 0; i < count && i < int(sorted.size()); ++i)
        std::printf("    %7.1f MB  %s\n", double(sorted[i].first) / 1024.0, sorted[i].second.constData());
}

double mb(long kib)
{
    return double(kib) / 1024.0;
}

bool writeSettings(const QString &path, const QnServiceProcess &service)
{
    const QString base = service.baseUrl();
    const QString root = base.left(base.size() - int(qstrlen("public/api/")));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString ini = u"[api]\nbase=%1\nkey=%2\nconfig_id=%3\n\n"
                        u"[media]\nftp_host=%4\npublic_url=%5\nown_media_prefix=%5\n\n"
                        u"[push]\nurl=%1push/subscribe\n\n"
                        u"[links]\ndownload_page=%6\n"_s.arg(
                            base, service.apiKey(), kDemoConfigId,
                            QUrl::fromLocalFile(service.mediaDir()).toString(), service.uploadsUrl(), root);
    file.write(ini.toUtf8());
    return file.error() == QFileDevice::NoError;
}

// Signs the demo student in as the sign-in screen would; the store then holds
// what the app wrote ("isLoggedIn", "uid", "device_uuid").
QCoro::Task<bool> signIn(QString password)
{
    AuthController auth;
    co_await auth.signIn(kDemoStudentPhone, password);
    co_return SharedPreferencesServices::isLoggedIn() && !SharedPreferencesServices::uid().isEmpty();
}

struct Run
{
    Memory memory;
    long long loadMs = -1;
    bool fromLogLine = false;
    QString summary;
};

std::optional<Run> measure(const QString &qn, const QString &settingsPath, const QString &password)
{
    QTemporaryDir home;
    if (!home.isValid())
        return std::nullopt;
    // QStandardPaths' application-data folder for organisation and application "Quenlo".
    const QString prefsPath = home.filePath(u"data/Quenlo/Quenlo/preferences.ini"_s);
    SharedPreferencesServices::initPrefs(prefsPath);
    SharedPreferencesServices::clear();
    if (!QCoro::waitFor(signIn(password))) {
        std::fprintf(stderr, "the demo student could not sign in\n");
        return std::nullopt;
    }
    SharedPreferencesServices::prefs().sync();

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QUENLO_SETTINGS"_s, settingsPath);
    env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    env.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    env.insert(u"XDG_CACHE_HOME"_s, home.filePath(u"cache"_s));
    env.insert(u"HOME"_s, home.path());
    if (!env.contains(u"DISPLAY"_s) && !env.contains(u"QT_QPA_PLATFORM"_s))
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);
    QElapsedTimer clock;
    clock.start();
    process.start(qn, {});
    if (!process.waitForStarted(10'000)) {
        std::fprintf(stderr, "qn did not start: %s\n", qPrintable(process.errorString()));
        return std::nullopt;
    }

    Run run;
    QByteArray err;
    // Fallback for builds without a log: the resident size unchanged within 1 MiB for 3 seconds.
    std::vector<std::pair<long long, long>> samples;
    while (clock.elapsed() < kLoadTimeoutMs && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        err += process.readAllStandardError();
        if (const qsizetype at = err.indexOf("Home page loaded: "); at >= 0) {
            const qsizetype end = err.indexOf('\n', at);
            if (end > at) {
                run.summary = QString::fromUtf8(err.mid(at + 18, end - at - 18)).trimmed();
                run.fromLogLine = true;
                break;
            }
        }
        const long rss = memoryOf(process.processId()).rss;
        samples.emplace_back(clock.elapsed(), rss);
        if (clock.elapsed() > 8000) {
            long lo = rss;
            long hi = rss;
            for (auto it = samples.rbegin(); it != samples.rend() && clock.elapsed() - it->first <= 3000;
                 ++it) {
                lo = std::min(lo, it->second);
                hi = std::max(hi, it->second);
            }
            if (hi - lo < 1024)
                break;
        }
    }
    run.loadMs = clock.elapsed();
    if (process.state() != QProcess::Running) {
        std::fprintf(stderr, "qn ended before the home page loaded:\n%s\n", err.right(2000).constData());
        return std::nullopt;
    }
    if (run.fromLogLine) {
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < kSettleMs) {
            process.waitForReadyRead(100);
            err += process.readAllStandardError();
        }
    }
    run.memory = memoryOf(process.processId());
    if (qEnvironmentVariableIsSet("QUENLO_BENCH_DETAIL"))
        printLargestMappings(process.processId(), 14);
    if (qEnvironmentVariableIsSet("QUENLO_BENCH_VERBOSE"))
        std::fprintf(stderr, "%s\n", err.constData());
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(3000);
    if (!run.fromLogLine && run.loadMs >= kLoadTimeoutMs) {
        std::fprintf(stderr, "the home page never reported itself loaded:\n%s\n",
                     err.right(2000).constData());
        return std::nullopt;
    }
    return run;
}

// The minimal window's resident size once it is on screen and has settled as
// long as qn's home page is given.
std::optional<Memory> measureAnchor(const QString &anchor)
{
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QUENLO_STARTUP_TRACE"_s, u"1"_s);
    env.insert(u"XDG_DATA_HOME"_s, home.path());
    env.insert(u"XDG_CONFIG_HOME"_s, home.path());
    env.insert(u"XDG_CACHE_HOME"_s, home.path());
    env.insert(u"HOME"_s, home.path());
    if (!env.contains(u"DISPLAY"_s) && !env.contains(u"QT_QPA_PLATFORM"_s))
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    process.setProcessEnvironment(env);
    process.setReadChannel(QProcess::StandardError);
    process.start(anchor, {});
    QByteArray err;
    while (!err.contains("qn-first-frame-monotonic-ms") && process.waitForReadyRead(10'000))
        err += process.readAllStandardError();
    std::optional<Memory> memory;
    if (err.contains("qn-first-frame-monotonic-ms")) {
        QThread::msleep(kSettleMs);
        memory = memoryOf(process.processId());
    } else {
        std::fprintf(stderr, "the anchor window never showed:\n%s\n", err.right(2000).constData());
    }
    process.terminate();
    if (!process.waitForFinished(3000))
        process.kill();
    process.waitForFinished(3000);
    return memory;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString here = QCoreApplication::applicationDirPath();
    const QString qn = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir(here).filePath(u"../bin/qn"_s);
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    if (!QFileInfo(qn).isExecutable()) {
        std::fprintf(stderr, "no qn at %s\n", qPrintable(qn));
        return 2;
    }
    const QString anchor = QDir(here).filePath(u"anchor-window"_s);
    if (!QFileInfo(anchor).isExecutable()) {
        std::fprintf(stderr, "no anchor window at %s\n", qPrintable(anchor));
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QN_SERVICE_BIN"))
        qputenv("QN_SERVICE_BIN", QDir(here).filePath(u"../service/qn-service"_s).toLocal8Bit());
    const QString password = qEnvironmentVariableIsSet("QN_DEMO_STUDENT_PASSWORD")
        ? qEnvironmentVariable("QN_DEMO_STUDENT_PASSWORD")
        : u"quenlo-student"_s;

    QnServiceProcess service(QnServiceProcess::Options{.demo = true, .extraArgs = {}, .keySource = {}});
    QString error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "qn-service did not start: %s\n", qPrintable(error));
        return 2;
    }
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath(u"settings.ini"_s);
    if (!writeSettings(settingsPath, service)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(settingsPath));
        return 2;
    }
    // This process signs in with the same settings qn reads.
    const Result<InstallationSettings> settings = InstallationSettings::load(settingsPath);
    if (!settings) {
        std::fprintf(stderr, "settings not readable: %s\n", qPrintable(settings.error()));
        return 2;
    }
    InstallationSettings::setCurrent(settings.value());

    const QByteArray platform = qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qgetenv("QT_QPA_PLATFORM")
        : qEnvironmentVariableIsSet("DISPLAY")                               ? QByteArray("xcb")
                                                                             : QByteArray("offscreen");
    std::vector<long> rss;
    std::vector<long> hwm;
    std::vector<long> anchorRss;
    // Alternating, so that whatever else the machine does falls on both alike.
    for (int i = 0; i < runs; ++i) {
        const std::optional<Run> run = measure(qn, settingsPath, password);
        if (!run)
            return 1;
        const std::optional<Memory> base = measureAnchor(anchor);
        if (!base)
            return 1;
        std::printf(
            "run %d: VmRSS %.1f MB (heap %.1f, files %.1f, shared %.1f), VmHWM %.1f MB, loaded after %lld ms "
            "(%s); anchor VmRSS %.1f MB (heap %.1f, files %.1f, shared %.1f)\n",
            i + 1, mb(run->memory.rss), mb(run->memory.anon), mb(run->memory.file), mb(run->memory.shmem),
            mb(run->memory.hwm), run->loadMs,
            run->fromLogLine ? qPrintable(run->summary) : "no log line: resident size settled", mb(base->rss),
            mb(base->anon), mb(base->file), mb(base->shmem));
        std::fflush(stdout);
        rss.push_back(run->memory.rss);
        hwm.push_back(run->memory.hwm);
        anchorRss.push_back(base->rss);
    }
    for (std::vector<long> *values : {&rss, &hwm, &anchorRss})
        std::sort(values->begin(), values->end());
    const long qnP50 = rss[rss.size() / 2];
    const long anchorP50 = anchorRss[anchorRss.size() / 2];
    const bool pass = qnP50 - anchorP50 <= kTargetAboveAnchorKiB;
    std::printf(
        "home page loaded, %s, %d runs: VmRSS p50 %.1f MB, max %.1f MB; VmHWM p50 %.1f MB, max %.1f MB\n",
        platform.constData(), runs, mb(qnP50), mb(rss.back()), mb(hwm[hwm.size() / 2]), mb(hwm.back()));
    std::printf("anchor window VmRSS p50 %.1f MB; qn - anchor %.1f MB, ratio %.2f (target <= +%.0f MB): %s\n",
                mb(anchorP50), mb(qnP50 - anchorP50), double(qnP50) / double(std::max(1L, anchorP50)),
                mb(kTargetAboveAnchorKiB), pass ? "PASS" : "FAIL");
    return pass ? 0 : 1;
}
