// Download of a large file from a local qn-service, side by side with curl
// fetching the same file from the same service into the same folder (the
// anchor: absolute speeds drift with the machine's load). Rounds alternate
// the two and the medians are compared. Targets: at least 0.8 x curl's
// throughput, under 32 MB growth of the process's peak memory.
//
// Usage: bench_download [size in MiB] [documents folder] [rounds]   (default 1024, a temporary folder, 3)
// QN_SERVICE_BIN names the qn-service binary (default: ../service/qn-service
// beside this executable's folder). The media file and the documents folder
// live under TMPDIR unless a documents folder is given: on a busy disk the
// disk sets the pace, and TMPDIR=/dev/shm measures the transfer path alone.

#include "core/services/download_service.h"
#include "core/services/shared_preferences_services.h"
#include "fixtures/await_result.h"
#include "fixtures/fake_platform.h"
#include "fixtures/qn_service.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Peak resident set size so far, in KiB (VmHWM of /proc/self/status).
qint64 peakRssKiB()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
    }
    return -1;
}

qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// curl's time for the same file into folder, in ms, followed by a flush of
// the file to disk as the application's commit does; -1 when it fails.
qint64 curlMs(const QString &url, const QString &folder)
{
    const QString target = QDir(folder).filePath(u"curl-large.mp4"_s);
    QProcess curl;
    QElapsedTimer timer;
    timer.start();
    curl.start(u"curl"_s, {u"-sS"_s, u"--fail"_s, u"-o"_s, target, url});
    bool ok = curl.waitForFinished(-1) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
    QFile written(target);
    ok = ok && written.open(QIODevice::ReadWrite) && ::fsync(written.handle()) == 0;
    written.close();
    const qint64 ms = timer.elapsed();
    QFile::remove(target);
    if (!ok)
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
    return ok ? ms : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    if (mib <= 0) {
        std::fprintf(stderr, "usage: bench_download [size in MiB]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QN_SERVICE_BIN"))
        qputenv(
            "QN_SERVICE_BIN",
            QDir(QCoreApplication::applicationDirPath()).filePath(u"../service/qn-service"_s).toLocal8Bit());

    QnServiceProcess service;
    QString error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "qn-service did not start: %s\n", qPrintable(error));
        return 1;
    }
    // Sparse: made at once, read back as zeros at the speed of memory.
    const qint64 size = mib * 1024 * 1024;
    QDir().mkpath(service.mediaDir());
    QFile media(service.mediaDir() + u"/large.mp4"_s);
    if (!media.open(QIODevice::WriteOnly) || !media.resize(size)) {
        std::fprintf(stderr, "cannot make the media file: %s\n", qPrintable(media.errorString()));
        return 1;
    }
    media.close();

    QTemporaryDir prefs;
    SharedPreferencesServices::initPrefs(prefs.filePath(u"preferences.ini"_s));
    FakePlatform platform; // its documents folder is a fresh temporary directory
    QTemporaryDir chosenDocuments(
        argc > 2 && argv[2][0] != '\0' ? QString::fromLocal8Bit(argv[2]) + u"/bench-XXXXXX"_s : QString());
    if (argc > 2 && argv[2][0] != '\0') {
        if (!chosenDocuments.isValid()) {
            std::fprintf(stderr, "cannot make a folder in %s\n", argv[2]);
            return 1;
        }
        platform.documents.path = chosenDocuments.path();
    }
    DownloadService downloads;
    const int rounds = argc > 3 ? std::max(1, QByteArray(argv[3]).toInt()) : 3;
    const QString url = service.uploadsUrl() + u"large.mp4"_s;

    const qint64 rssBefore = peakRssKiB();
    std::vector<qint64> appMs;
    std::vector<qint64> anchorMs;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const Result<QString> result =
            fixtures::awaitResult(downloads.downloadFile(DownloadRequest{.chapter = {},
                                                                         .course = {},
                                                                         .department = u"Bench"_s,
                                                                         .note = {},
                                                                         .semester = {},
                                                                         .subject = {},
                                                                         .url = url}));
        appMs.push_back(timer.elapsed());
        if (!result.ok()) {
            std::fprintf(stderr, "download failed: %s\n", qPrintable(result.error()));
            return 1;
        }
        const qint64 got = QFileInfo(result.value()).size();
        const QString folder = QFileInfo(result.value()).absolutePath();
        QFile::remove(result.value());
        if (got != size) {
            std::fprintf(stderr, "downloaded %lld bytes, expected %lld\n", got, size);
            return 1;
        }
        const qint64 anchor = curlMs(url, folder);
        if (anchor < 0)
            return 1;
        anchorMs.push_back(anchor);
    }
    const qint64 rssAfter = peakRssKiB();

    const double mb = double(size) / 1e6;
    const auto rate = [mb](qint64 ms) { return ms > 0 ? mb / (double(ms) / 1000.0) : 0.0; };
    const qint64 ours = median(appMs);
    const qint64 anchor = median(anchorMs);
    const double ratio = rate(anchor) > 0 ? rate(ours) / rate(anchor) : 0.0;
    const double growthMb = double(rssAfter - rssBefore) / 1024.0;
    std::printf("%lld MiB, %d rounds, medians: app %lld ms (%.0f MB/s), curl %lld ms (%.0f MB/s)\n", mib,
                rounds, ours, rate(ours), anchor, rate(anchor));
    std::printf("throughput: %.2f x curl  (target >= 0.8)\n", ratio);
    std::printf("peak RSS growth: %.1f MB (VmHWM %lld -> %lld KiB)  (target < 32)\n", growthMb, rssBefore,
                rssAfter);
    const bool met = growthMb < 32.0 && ratio >= 0.8;
    std::printf("%s\n", met ? "targets met" : "targets NOT met");
    return 0;
}
