// Start-up of qn: from process start to the first frame on screen, and the
// resident memory at that moment. Runs qn repeatedly (on the display in
// DISPLAY, e.g. under Xvfb, else offscreen) with a fresh preference store and
// an unreachable service, so the first screen is the sign-in screen, and in
// turn with it the minimal Qt Widgets window beside this benchmark
// (anchor-window): the machine's load moves both alike, so qn is judged by
// the ratio of the two medians.
//   bench_startup [path/to/qn] [runs]        target: p50 <= 1.5 x the anchor's p50

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {
long long monotonicMs()
{
    // The same monotonic clock that qn reports its first frame on.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

long rssKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLong();
    }
    return -1;
}

constexpr double kTargetRatio = 1.5;

struct Samples
{
    std::vector<long long> times; // ms from process start to the first frame
    std::vector<long> rss; // KiB at that moment

    static long long median(std::vector<long long> values)
    {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
    long rssP50() const
    {
        std::vector<long> sorted = rss;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
    // Prints the figures and returns the median time.
    long long report(const char *name) const
    {
        const auto [lo, hi] = std::minmax_element(times.begin(), times.end());
        const long long p50 = median(times);
        std::printf("%s start to first frame over %zu runs: p50 %lld ms, min %lld ms, max %lld ms\n", name,
                    times.size(), p50, *lo, *hi);
        return p50;
    }
};

// One start of program with a fresh home; adds its first frame's time and resident size.
void firstFrame(const QString &program, const QString &settingsPath, Samples &samples)
{
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUENLO_STARTUP_TRACE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QUENLO_SETTINGS"), settingsPath);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path());
    if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    const long long started = monotonicMs();
    process.setReadChannel(QProcess::StandardError);
    process.start(program, {});
    long long frame = -1;
    QByteArray err;
    while (frame < 0 && process.waitForReadyRead(10000)) {
        err += process.readAllStandardError();
        const qsizetype at = err.indexOf("qn-first-frame-monotonic-ms ");
        const qsizetype end = at >= 0 ? err.indexOf('\n', at) : -1;
        if (end > at)
            frame = err.mid(at + 28, end - at - 28).toLongLong();
    }
    if (frame >= 0) {
        samples.times.push_back(frame - started);
        samples.rss.push_back(rssKiB(process.processId()));
    }
    process.terminate();
    if (!process.waitForFinished(3000))
        process.kill();
    process.waitForFinished(3000);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString qn = argc > 1
        ? QString::fromLocal8Bit(argv[1])
        : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../bin/qn"));
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 15;
    if (!QFileInfo(qn).isExecutable()) {
        std::fprintf(stderr, "no qn at %s\n", qPrintable(qn));
        return 2;
    }
    QTemporaryDir dir;
    QFile settings(dir.filePath(QStringLiteral("settings.ini")));
    if (!settings.open(QIODevice::WriteOnly))
        return 2;
    settings.write("[api]\nbase=http://127.0.0.1:9/public/api/\nkey=bench\nconfig_id=none\n");
    settings.close();

    const QString anchor =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("anchor-window"));
    if (!QFileInfo(anchor).isExecutable()) {
        std::fprintf(stderr, "no anchor window at %s\n", qPrintable(anchor));
        return 2;
    }
    Samples qnRuns;
    Samples anchorRuns;
    // Alternating, so that a burst of load elsewhere falls on both alike.
    for (int i = 0; i < runs; ++i) {
        firstFrame(qn, settings.fileName(), qnRuns);
        firstFrame(anchor, settings.fileName(), anchorRuns);
    }
    if (qnRuns.times.empty() || anchorRuns.times.empty()) {
        std::fprintf(stderr, "%s never reported its first frame\n",
                     qnRuns.times.empty() ? "qn" : "the anchor");
        return 1;
    }
    const long long qnP50 = qnRuns.report("qn");
    const long long anchorP50 = anchorRuns.report("anchor window");
    const double ratio = double(qnP50) / double(std::max(1LL, anchorP50));
    std::printf("first frame ratio qn / anchor: %.2f (target <= %.2f): %s\n", ratio, kTargetRatio,
                ratio <= kTargetRatio ? "PASS" : "FAIL");
    std::printf("resident memory at the first frame: qn %ld KiB, anchor %ld KiB, difference %ld KiB\n",
                qnRuns.rssP50(), anchorRuns.rssP50(), qnRuns.rssP50() - anchorRuns.rssP50());
    return ratio <= kTargetRatio ? 0 : 1;
}
