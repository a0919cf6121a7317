// Scrolling a paged list of 1,000 semester cards loaded from a real qn-service.
// Fills the service with 1,000 semesters of one department, opens the list at
// 1280 x 720, scrolls to the end until every page is in (20 a page), then
// scrolls through the whole list and back in 40 px steps as a wheel would,
// timing each step from the scroll to the painted frame. Between steps the
// event loop runs untimed, as it would between wheel events, so the list can
// build the next cards ahead; building one card is reported on its own (it
// is one idle task and must itself fit in a frame).
//   bench_paged_list                      target: every frame < 16 ms
// Runs offscreen unless QT_QPA_PLATFORM says otherwise. QN_SERVICE_BIN names
// qn-service (scripts/bench sets it).

#include "core/config/installation_settings.h"
#include "core/models/department.h"
#include "core/models/semester.h"
#include "fixtures/qn_service.h"
#include "ui/home/year_card.h"
#include "ui/theme/app_theme.h"
#include "ui/widgets/no_data_widget.h"
#include "ui/widgets/paged_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCards = 1000;
constexpr int kStep = 40;
constexpr double kTargetMs = 16.0;
const QString kDepartment = u"bench-department"_s;

// CPU time of this thread: on a shared machine the wall clock also counts
// the time other processes had the CPU, which is not the list's doing.
double threadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(std::lround(p * double(values.size() - 1))))];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::main(app);

    QnServiceProcess service;
    QString error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "cannot start qn-service: %s\n", qPrintable(error));
        return 1;
    }
    for (int i = 0; i < kCards; ++i) {
        const QString id = u"bench-semester-%1"_s.arg(i, 4, 10, QLatin1Char('0'));
        if (!service.put(u"semesters"_s, id,
                         {{"id", id.toStdString()},
                          {"department_id", kDepartment.toStdString()},
                          {"name", u"Semester %1"_s.arg(i + 1).toStdString()},
                          {"description", ""},
                          {"price", 100 + i},
                          {"subscription_month", 1 + i % 12},
                          {"image", ""}})) {
            std::fprintf(stderr, "cannot store semester %d\n", i);
            return 1;
        }
    }
    InstallationSettings settings;
    settings.apiBaseUrl = service.baseUrl();
    settings.apiKey = service.apiKey();
    InstallationSettings::setCurrent(settings);

    Department::Changes changes;
    changes.id = kDepartment;
    changes.name = u"Bench"_s;
    const Department department = Department().copyWith(changes);
    auto *model = new PagedRecords<Semester>(
        [](qint64 page) {
            return Semester{}.list(page, 20, Json{{"department_id", kDepartment.toStdString()}});
        },
        PagedListModel::EmptyPage::EndsList);
    PagedList list(
        model, [model, department](int row) { return new YearCard(model->record(row), department); },
        new NoDataWidget(NoDataWidget::Kind::Semesters));
    list.setRowHeight(YearCard::kHeight);
    list.resize(1280, 720);
    list.show();

    QElapsedTimer loading;
    loading.start();
    QScrollBar *bar = list.verticalScrollBar();
    while (model->state() != PagedListModel::State::Ended && loading.elapsed() < 120'000) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    if (model->rowCount() != kCards) {
        std::fprintf(stderr, "loaded %d of %d cards\n", model->rowCount(), kCards);
        return 1;
    }
    std::printf("loaded %d cards in %lld pages in %.1f s\n", kCards, model->lastPage(),
                double(loading.elapsed()) / 1000);

    std::vector<double> frames;
    std::vector<double> wall;
    auto step = [&](int value) {
        QElapsedTimer frame;
        frame.start();
        const double cpu = threadMs();
        bar->setValue(value);
        // The scroll's repaint and the flush to the screen.
        QCoreApplication::processEvents();
        frames.push_back(threadMs() - cpu);
        wall.push_back(double(frame.nsecsElapsed()) / 1e6);
        QElapsedTimer idle;
        idle.start();
        while (list.buildingAhead() && idle.elapsed() < 100)
            QCoreApplication::processEvents();
    };
    bar->setValue(0);
    QCoreApplication::processEvents();
    for (int value = 0; value <= bar->maximum(); value += kStep)
        step(value);
    for (int value = bar->maximum(); value >= 0; value -= kStep)
        step(value);

    {
        const double start = threadMs();
        for (int i = 0; i < 100; ++i) {
            auto *card = new YearCard(model->record(i), department, {}, list.viewport());
            card->setGeometry(0, 0, 1248, YearCard::kHeight);
            card->show();
            card->repaint();
            delete card;
        }
        std::printf("one card built, shown and painted (CPU): %.2f ms\n", (threadMs() - start) / 100);
    }
    const double worst = *std::max_element(frames.begin(), frames.end());
    std::printf("%zu frames over %d px, CPU: p50 %.2f ms  p99 %.2f ms  max %.2f ms  (target: every frame < "
                "%.0f ms)\n",
                frames.size(), bar->maximum(), percentile(frames, 0.5), percentile(frames, 0.99), worst,
                kTargetMs);
    std::printf("same frames, wall clock: p50 %.2f ms  p99 %.2f ms  max %.2f ms\n", percentile(wall, 0.5),
                percentile(wall, 0.99), *std::max_element(wall.begin(), wall.end()));
    std::printf("cards built at the end: %lld\n", static_cast<long long>(list.builtCards().size()));
    return worst < kTargetMs ? 0 : 1;
}
