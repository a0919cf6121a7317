// Download of a large file from a local qn-service: throughput and the
// process's peak memory growth. Targets: at least 300 MB/s, under 64 MB growth.
//
// Usage: bench_download [size in MiB] [documents folder]   (default 1024, a temporary folder)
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
#include <QTemporaryDir>

#include <cstdio>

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
    QTemporaryDir chosenDocuments(argc > 2 ? QString::fromLocal8Bit(argv[2]) + u"/bench-XXXXXX"_s
                                           : QString());
    if (argc > 2) {
        if (!chosenDocuments.isValid()) {
            std::fprintf(stderr, "cannot make a folder in %s\n", argv[2]);
            return 1;
        }
        platform.documents.path = chosenDocuments.path();
    }
    DownloadService downloads;

    const qint64 rssBefore = peakRssKiB();
    QElapsedTimer timer;
    timer.start();
    qint64 transferMs = -1;
    QObject::connect(&downloads, &DownloadService::progressChanged, &downloads, [&](double progress) {
        if (progress >= 1.0 && transferMs < 0)
            transferMs = timer.elapsed();
    });
    const Result<QString> result = fixtures::awaitResult(
        downloads.downloadFile(DownloadRequest{.chapter = {},
                                               .course = {},
                                               .department = u"Bench"_s,
                                               .note = {},
                                               .semester = {},
                                               .subject = {},
                                               .url = service.uploadsUrl() + u"large.mp4"_s}));
    const qint64 totalMs = timer.elapsed();
    const qint64 rssAfter = peakRssKiB();

    if (!result.ok()) {
        std::fprintf(stderr, "download failed: %s\n", qPrintable(result.error()));
        return 1;
    }
    const qint64 got = QFileInfo(result.value()).size();
    QFile::remove(result.value());
    if (got != size) {
        std::fprintf(stderr, "downloaded %lld bytes, expected %lld\n", got, size);
        return 1;
    }

    const double mb = double(size) / 1e6;
    const double growthMb = double(rssAfter - rssBefore) / 1024.0;
    std::printf("downloaded %lld MiB in %lld ms (transfer %lld ms, the rest is flushing to disk)\n", mib,
                totalMs, transferMs);
    std::printf("throughput: %.0f MB/s overall, %.0f MB/s transfer  (target >= 300)\n",
                mb / (double(totalMs) / 1000.0), transferMs > 0 ? mb / (double(transferMs) / 1000.0) : 0.0);
    std::printf("peak RSS growth: %.1f MB (VmHWM %lld -> %lld KiB)  (target < 64)\n", growthMb, rssBefore,
                rssAfter);
    const bool met = growthMb < 64.0 && mb / (double(totalMs) / 1000.0) >= 300.0;
    std::printf("%s\n", met ? "targets met" : "targets NOT met");
    return 0;
}
