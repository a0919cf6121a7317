// Time from opening the demo's recorded class, streamed from a qn-service on
// loopback, to its first frame, in the desktop video player loaded from its
// module as the application loads it. Each run makes a fresh player, as a
// chapter page does. Target: ≤ 500 ms.
//
// Usage: bench_video_first_frame [runs]   (default 10; QT_QPA_PLATFORM=offscreen without a display)
// QN_SERVICE_BIN names the qn-service binary (default: ../service/qn-service
// beside this executable's folder).

#include "fixtures/qn_service.h"
#include "platform/video_player.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLibrary>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// The module's entry, resolved as the host resolves it.
using Create = VideoPlayer *(*)(QWidget *parent);

// Loads the player module under its build-time name and returns its factory. Returns null when
// loading fails or when the symbol cannot be resolved.
Create loadModule()
{
    QLibrary module(QStringLiteral(QUENLO_VIDEO_PLAYER_MODULE));
    // PreventUnloadHint keeps the library mapped even if unload() is called, so the returned
    // function pointer stays callable after this QLibrary goes away.
    module.setLoadHints(QLibrary::PreventUnloadHint);
    if (!module.load()) {
        std::fprintf(stderr, "cannot load %s: %s\n", QUENLO_VIDEO_PLAYER_MODULE,
                     qPrintable(module.errorString()));
        return nullptr;
    }
    return reinterpret_cast<Create>(module.resolve("quenlo_create_video_player"));
}

// Rounds p·(n−1) to the nearest index: with 10 runs, p 0.95 gives round(8.55) = 9, the maximum,
// and p 0.5 gives lround(4.5) = 5. values must be non-empty; times always is, because every run
// either records a time or returns.
qint64 percentile(std::vector<qint64> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(std::lround(p * double(values.size() - 1))));
    return values[index];
}

// Takes the first video_link on the chapters page that lies under the service's uploads URL,
// meaning a video the service itself streams. Returns empty when there is none.
QString demoVideoLink(QnServiceProcess &service)
{
    const nlohmann::ordered_json page = service.getJson(u"rest/chapters"_s);
    for (const auto &chapter : page.value("data", nlohmann::ordered_json::array())) {
        const auto link = chapter.value("video_link", nlohmann::ordered_json());
        if (link.is_string()
            && QString::fromStdString(link.get<std::string>()).startsWith(service.uploadsUrl()))
            return QString::fromStdString(link.get<std::string>());
    }
    return {};
}
} // namespace

static int run(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 10;
    // Fills in a default only when the variable is unset or empty, so a value the caller exported
    // is kept.
    if (qEnvironmentVariableIsEmpty("QN_SERVICE_BIN"))
        qputenv(
            "QN_SERVICE_BIN",
            QDir(QCoreApplication::applicationDirPath()).filePath(u"../service/qn-service"_s).toLocal8Bit());
    QnServiceProcess::Options demo;
    demo.demo = true;
    QnServiceProcess service(demo);
    QString error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "qn-service did not start: %s\n", qPrintable(error));
        return 1;
    }
    const QString link = demoVideoLink(service);
    if (link.isEmpty()) {
        std::fprintf(stderr, "the demo has no recorded class on the service\n");
        return 1;
    }
    const Create create = loadModule();
    if (!create) {
        std::fprintf(stderr, "the video player module has no entry\n");
        return 1;
    }

    std::vector<qint64> times;
    for (int run = 0; run < runs; ++run) {
        QWidget window;
        window.resize(1280, 720);
        VideoPlayer *player = create(&window);
        if (!player) {
            std::fprintf(stderr, "the video player module did not load\n");
            return 1;
        }
        player->widget()->setGeometry(window.rect());
        window.show();
        // Lets the show and resize be processed before timing starts, so window set-up stays out
        // of the measured time.
        QApplication::processEvents();
        QEventLoop wait;
        QObject::connect(player, &VideoPlayer::firstFrameShown, &wait, &QEventLoop::quit);
        QObject::connect(player, &VideoPlayer::failed, &wait, [&wait](const QString &message) {
            std::fprintf(stderr, "the video failed: %s\n", qPrintable(message));
            wait.exit(1);
        });
        // Exit codes: 0 is the first frame, 1 is a reported failure and 2 is the 10 s timeout. Any
        // nonzero code ends the benchmark.
        QTimer::singleShot(10'000, &wait, [&wait] { wait.exit(2); });
        QElapsedTimer timer;
        timer.start();
        player->open(QUrl(link));
        player->play();
        if (wait.exec() != 0) {
            std::fprintf(stderr, "no first frame (run %d)\n", run + 1);
            return 1;
        }
        times.push_back(timer.elapsed());
        std::printf("run %d: %lld ms%s\n", run + 1, static_cast<long long>(times.back()),
                    run == 0 ? " (media stack's first use)" : "");
    }
    // PASS is judged on the worst run, the first use of the media stack included, not on p95.
    const qint64 worst = *std::max_element(times.begin(), times.end());
    const qint64 p95 = percentile(times, 0.95);
    std::printf("first frame over %d runs: p50 %lld ms, p95 %lld ms, max %lld ms (target <= 500 ms) %s\n",
                runs, static_cast<long long>(percentile(times, 0.5)), static_cast<long long>(p95),
                static_cast<long long>(worst), worst <= 500 ? "PASS" : "FAIL");
    return worst <= 500 ? 0 : 1;
}

int main(int argc, char **argv)
{
    // A figure that cannot be made must end the run with a word, not a terminate.
    try {
        return run(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
