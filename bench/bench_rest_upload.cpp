// Memory and time of an upload through the REST client: the file streams from
// disk, so the process's peak memory must not grow with the file's size.
// Target: peak resident memory grows by less than 16 MiB for a 60 MiB file.
//
// Usage: QN_SERVICE_BIN=<path to qn-service> bench_rest_upload [MiB]   (default 60)

#include "core/config/installation_settings.h"
#include "core/log.h"
#include "core/models/note.h"
#include "fixtures/qn_service.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <chrono>
#include <cstdio>

namespace {

// Peak resident set size of this process, in KiB.
qint64 peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mib = argc > 1 ? QByteArray(argv[1]).toLongLong() : 60;
    Log::setSink([](LogLevel, const QString &) {});

    QnServiceProcess service;
    QString error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "cannot start qn-service: %s\n", qPrintable(error));
        return 1;
    }
    InstallationSettings settings = InstallationSettings::current();
    settings.apiBaseUrl = service.baseUrl();
    settings.apiKey = service.apiKey();
    InstallationSettings::setCurrent(settings);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lecture.pdf"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        const QByteArray chunk(1024 * 1024, 'p');
        for (qint64 i = 0; i < mib; ++i)
            file.write(chunk);
    }

    // A small upload first, so the one-time costs (network stack, MIME
    // database) are not counted against the file's size.
    QFile small(dir.filePath(QStringLiteral("small.pdf")));
    small.open(QIODevice::WriteOnly);
    small.write("%PDF");
    small.close();
    QCoro::waitFor(Note().upload(small.fileName(), QUuid::createUuid().toString(QUuid::WithoutBraces)));

    const qint64 before = peakKiB();
    const auto start = std::chrono::steady_clock::now();
    const auto result =
        QCoro::waitFor(Note().upload(path, QUuid::createUuid().toString(QUuid::WithoutBraces)));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const qint64 growthKiB = peakKiB() - before;

    std::printf(
        "upload of %lld MiB: %s in %.2f s (%.1f MiB/s); peak memory grew by %.1f MiB (target < 16 MiB)\n",
        static_cast<long long>(mib), result.details ? "stored" : qPrintable(result.message), seconds,
        static_cast<double>(mib) / seconds, static_cast<double>(growthKiB) / 1024.0);
    return result.details && growthKiB < 16 * 1024 ? 0 : 2;
}
