// Start-up of qn: from process start to the first frame on screen, and the
// resident memory at that moment. Runs qn repeatedly (on the display in
// DISPLAY, e.g. under Xvfb, else offscreen) with a fresh preference store and
// an unreachable service, so the first screen is the sign-in screen.
//   bench_startup [path/to/qn] [runs]        target: p50 <= 400 ms

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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

    std::vector<long long> times;
    std::vector<long> rss;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir home;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUENLO_STARTUP_TRACE"), QStringLiteral("1"));
        env.insert(QStringLiteral("QUENLO_SETTINGS"), settings.fileName());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path());
        if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        const long long started = monotonicMs();
        process.setReadChannel(QProcess::StandardError);
        process.start(qn, {});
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
            times.push_back(frame - started);
            rss.push_back(rssKiB(process.processId()));
        }
        process.terminate();
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(3000);
    }
    if (times.empty()) {
        std::fprintf(stderr, "qn never reported its first frame\n");
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::sort(rss.begin(), rss.end());
    std::printf("qn start to first frame over %zu runs: p50 %lld ms, min %lld ms, max %lld ms (target p50 <= "
                "400 ms)\n",
                times.size(), times[times.size() / 2], times.front(), times.back());
    std::printf("resident memory at the first frame (sign-in): p50 %ld KiB\n", rss[rss.size() / 2]);
    return times[times.size() / 2] <= 400 ? 0 : 1;
}
