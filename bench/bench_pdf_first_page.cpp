// Time from a document's bytes in memory to its first page on screen, in the
// desktop document viewer loaded from its module as the application loads it.
// The document has 30 pages, each headed by a black band; the first page is
// on screen once the band's pixels are drawn in the viewer. Each run makes a
// fresh viewer, as a page that opens a note does. Target: p95 ≤ 150 ms.
//
// Usage: bench_pdf_first_page [runs]   (default 30; QT_QPA_PLATFORM=offscreen without a display)

#include "platform/pdf_view.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QLibrary>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// The module's entry, resolved as the host resolves it.
using Create = PdfView *(*)(QWidget *parent);

Create loadModule()
{
    QLibrary module(QStringLiteral(QUENLO_PDF_VIEW_MODULE));
    module.setLoadHints(QLibrary::PreventUnloadHint);
    if (!module.load()) {
        std::fprintf(stderr, "cannot load %s: %s\n", QUENLO_PDF_VIEW_MODULE,
                     qPrintable(module.errorString()));
        return nullptr;
    }
    return reinterpret_cast<Create>(module.resolve("quenlo_create_pdf_view"));
}

QByteArray makeDocument(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    const QRect page = painter.viewport();
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.fillRect(QRect(0, 0, page.width(), page.height() / 12), Qt::black);
        for (int line = 0; line < 40; ++line)
            painter.drawText(
                QPointF(300, page.height() / 10.0 + line * 220),
                u"Page %1, line %2: the quick brown fox jumps over the lazy dog."_s.arg(i + 1).arg(line));
    }
    painter.end();
    return bytes;
}

// Whether the first page's black band is on screen.
bool bandDrawn(QWidget *pages)
{
    // Only the band's strip is drawn for the look, so looking costs little.
    const QImage shot =
        pages->grab(QRect(0, 0, pages->width(), 160)).toImage().convertToFormat(QImage::Format_RGB32);
    int dark = 0;
    for (int y = 0; y < shot.height(); y += 4) {
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); x += 4)
            dark += qGray(line[x]) < 24;
    }
    return dark > 200;
}

qint64 percentile(std::vector<qint64> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(std::lround(p * double(values.size() - 1))));
    return values[index];
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 30;
    const QByteArray document = makeDocument(30);
    std::printf("document: 30 pages, %lld bytes\n", static_cast<long long>(document.size()));

    std::vector<qint64> times;
    // The process's processor time too (all threads): on a machine shared
    // with other work the wall-clock figure measures the queue for the processor.
    std::vector<qint64> cpuTimes;
    QElapsedTimer load;
    load.start();
    const Create create = loadModule();
    if (!create) {
        std::fprintf(stderr, "the document viewer module has no entry\n");
        return 1;
    }
    {
        QWidget warm;
        create(&warm);
    }
    std::printf("module load and first viewer: %lld ms\n", static_cast<long long>(load.elapsed()));

    for (int run = 0; run < runs; ++run) {
        QWidget window;
        window.resize(1280, 720);
        PdfView *view = create(&window);
        view->widget()->setGeometry(window.rect());
        window.show();
        QApplication::processEvents();
        QWidget *pages = view->widget()->findChild<QWidget *>(u"pdfPages"_s);
        QElapsedTimer timer;
        timer.start();
        const std::clock_t cpuStart = std::clock();
        if (!view->open(document)) {
            std::fprintf(stderr, "the document was refused\n");
            return 1;
        }
        while (!bandDrawn(pages)) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (timer.elapsed() > 10'000) {
                std::fprintf(stderr, "the first page never showed\n");
                return 1;
            }
        }
        times.push_back(timer.elapsed());
        cpuTimes.push_back((std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC);
    }
    std::printf("processor time to the first page: p50 %lld ms, p95 %lld ms\n",
                static_cast<long long>(percentile(cpuTimes, 0.5)),
                static_cast<long long>(percentile(cpuTimes, 0.95)));
    const qint64 p95 = percentile(times, 0.95);
    std::printf("first page on screen over %d runs: p50 %lld ms, p95 %lld ms, max %lld ms (target p95 <= 150 "
                "ms) %s\n",
                runs, static_cast<long long>(percentile(times, 0.5)), static_cast<long long>(p95),
                static_cast<long long>(*std::max_element(times.begin(), times.end())),
                p95 <= 150 ? "PASS" : "FAIL");
    return p95 <= 150 ? 0 : 1;
}
