// The paged list against a real qn-service: which pages it asks for and when,
// one request at a time however the user scrolls, a refresh that drops the
// answer of the request it abandoned, the two meanings of an empty page, the
// first-page spinner and the placeholder, and a service that stops mid-list.

#include "core/models/department.h"
#include "e2e/screen_harness.h"
#include "ui/widgets/no_data_widget.h"
#include "ui/widgets/paged_list.h"
#include "ui/widgets/paged_list_spinner.h"

#include <QCoroSignal>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

using namespace Qt::StringLiterals;

namespace {

const QString kCourse = u"c1000000-0000-4000-8000-000000000001"_s;
const QString kEmptyCourse = u"c1000000-0000-4000-8000-000000000002"_s;
constexpr int kDepartments = 60;

// Counts the requests a list makes and how many run at once; a request may be
// held back until release() so that a test can act while it is in flight.
class LoaderProbe : public QObject
{
    Q_OBJECT
public:
    int active = 0;
    int mostAtOnce = 0;
    QList<qint64> pages;
    bool holdNext = false;
    // A held request has its answer and waits for release().
    bool holding = false;

    void release() { Q_EMIT released(); }

    PagedRecords<Department>::Loader loader(QString courseId, qint64 perPage)
    {
        return [this, courseId, perPage](qint64 page) { return load(this, courseId, perPage, page); };
    }

    static QCoro::Task<PaginateRespModel<Department>> load(LoaderProbe *probe, QString courseId,
                                                           qint64 perPage, qint64 page)
    {
        probe->pages.append(page);
        probe->mostAtOnce = qMax(probe->mostAtOnce, ++probe->active);
        const bool hold = std::exchange(probe->holdNext, false);
        QCoro::Task<PaginateRespModel<Department>> pending =
            Department{}.list(page, perPage, Json{{"course_id", courseId.toStdString()}});
        PaginateRespModel<Department> answer = co_await pending;
        if (hold) {
            probe->holding = true;
            co_await qCoro(probe, &LoaderProbe::released);
            probe->holding = false;
        }
        --probe->active;
        co_return answer;
    }

Q_SIGNALS:
    void released();
};

QStringList names(const PagedRecords<Department> &model)
{
    QStringList shown;
    for (const Department &department : model.records())
        shown.append(department.name());
    return shown;
}

} // namespace

class TestPagedList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_ui = std::make_unique<ScreenHarness>();
        QString error;
        QVERIFY2(m_ui->start(&error), qPrintable(error));
        for (int i = 0; i < kDepartments; ++i)
            QVERIFY(seedDepartment(i, kCourse));
    }

    void cleanupTestCase() { m_ui.reset(); }

    void init() { m_ui->reset(QString::fromLatin1(QTest::currentTestFunction())); }

    // Page 1 when shown, the next page only once the end is within three cards,
    // and never two requests at once however fast the user scrolls.
    void scrollingPagesOneRequestAtATime()
    {
        LoaderProbe probe;
        auto *model =
            new PagedRecords<Department>(probe.loader(kCourse, 5), PagedListModel::EmptyPage::EndsList);
        std::unique_ptr<PagedList> list(makeList(model));
        list->resize(480, 400);
        QVERIFY(probe.pages.isEmpty());
        list->show();
        // Four 96 px rows fill 400 px: the fourth card is within three of the fifth, so page 2 follows at
        // once.
        QTRY_COMPARE(model->rowCount(), 10);
        QCOMPARE(probe.pages, (QList<qint64>{1, 2}));
        QTest::qWait(50);
        QCOMPARE(probe.pages.size(), 2);

        // Flinging to the end over and over, with the wheel and the scroll bar.
        while (model->state() != PagedListModel::State::Ended) {
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
            QWheelEvent wheel(QPointF(100, 100), list->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                              QPoint(0, -360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(list->viewport(), &wheel);
            QCoreApplication::processEvents();
            QVERIFY(probe.pages.size() <= kDepartments / 5 + 1);
        }
        QCOMPARE(probe.mostAtOnce, 1);
        QList<qint64> expected;
        for (qint64 page = 1; page <= kDepartments / 5 + 1; ++page)
            expected.append(page);
        QCOMPARE(probe.pages, expected);
        QCOMPARE(model->rowCount(), kDepartments);
        // Only the cards in view and a few lines either side exist.
        QVERIFY(list->builtCards().size() <= 5 + 2 * PagedList::kKeptLines);
        QCOMPARE(names(*model).first(), u"Department 00"_s);
        QCOMPARE(names(*model).last(), u"Department 59"_s);
    }

    void emptyPage_data()
    {
        QTest::addColumn<int>("emptyPage");
        QTest::addColumn<bool>("ended");
        QTest::newRow("ends the list") << int(PagedListModel::EmptyPage::EndsList) << true;
        QTest::newRow("adds nothing") << int(PagedListModel::EmptyPage::AddsNothing) << false;
    }

    // A page without records either ends the list, or adds nothing and leaves
    // the next scroll to the end to ask again.
    void emptyPage()
    {
        QFETCH(int, emptyPage);
        QFETCH(bool, ended);
        LoaderProbe probe;
        auto *model = new PagedRecords<Department>(probe.loader(kCourse, 50),
                                                   static_cast<PagedListModel::EmptyPage>(emptyPage));
        std::unique_ptr<PagedList> list(makeList(model));
        list->resize(480, 400);
        list->show();
        QTRY_COMPARE(model->rowCount(), 50);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QTRY_COMPARE(model->rowCount(), kDepartments);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QTRY_COMPARE(probe.pages.size(), 3);
        QTRY_VERIFY(!model->requestRunning());
        QCOMPARE(model->state(), ended ? PagedListModel::State::Ended : PagedListModel::State::Ready);
        QCOMPARE(model->rowCount(), kDepartments);
        // Another scroll at the end.
        list->verticalScrollBar()->setValue(0);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        if (ended) {
            QTest::qWait(50);
            QCOMPARE(probe.pages.size(), 3);
        } else {
            QTRY_COMPARE(probe.pages.size(), 4);
            QCOMPARE(probe.pages.last(), 4);
        }
        QVERIFY(!list->placeholder()->isVisible());
        QVERIFY(!list->failure()->isVisible());
    }

    // The spinner while page 1 is on its way; the placeholder when it brings nothing.
    void spinnerThenPlaceholder()
    {
        LoaderProbe probe;
        probe.holdNext = true;
        auto *model =
            new PagedRecords<Department>(probe.loader(kEmptyCourse, 20), PagedListModel::EmptyPage::EndsList);
        std::unique_ptr<PagedList> list(makeList(model));
        list->resize(480, 600);
        list->show();
        QTRY_VERIFY(probe.holding);
        QVERIFY(list->spinner()->isVisible());
        QVERIFY(!list->placeholder()->isVisible());
        ScreenHarness::snap(list.get(), u"paged_list_first_page"_s);
        probe.release();
        QTRY_VERIFY(list->placeholder()->isVisible());
        QVERIFY(!list->spinner()->isVisible());
        QCOMPARE(model->state(), PagedListModel::State::Ended);
        QCOMPARE(list->placeholder()->findChild<QLabel *>(u"noDataTitle"_s)->text(),
                 u"No departments found !"_s);
    }

    // A refresh abandons the request in flight; its late answer never reaches the list.
    void refreshDropsTheLateAnswer()
    {
        const QString course = u"c1000000-0000-4000-8000-000000000003"_s;
        QVERIFY(seedDepartment(100, course));
        LoaderProbe probe;
        probe.holdNext = true;
        auto *model =
            new PagedRecords<Department>(probe.loader(course, 20), PagedListModel::EmptyPage::EndsList);
        std::unique_ptr<PagedList> list(makeList(model));
        list->resize(480, 600);
        list->show();
        // The first request has its answer (one department) but is held back.
        QTRY_VERIFY(probe.holding);
        QVERIFY(seedDepartment(101, course));
        list->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(list.get()));
        QTest::keyClick(list.get(), Qt::Key_F5);
        QTRY_COMPARE(probe.pages.size(), 2);
        QTRY_COMPARE(model->rowCount(), 2);
        QCOMPARE(names(*model), (QStringList{u"Department 100"_s, u"Department 101"_s}));
        // The late answer comes in and is dropped.
        probe.release();
        QTRY_COMPARE(probe.active, 0);
        QCoreApplication::processEvents();
        QCOMPARE(names(*model), (QStringList{u"Department 100"_s, u"Department 101"_s}));
        // Page 1 twice (the abandoned request and the refresh), then the empty page 2 that ends the list.
        QTRY_COMPARE(model->state(), PagedListModel::State::Ended);
        QCOMPARE(probe.pages, (QList<qint64>{1, 1, 2}));
    }

    // Pulling on past the top with the wheel starts again from page 1.
    void pullingPastTheTopRefreshes()
    {
        LoaderProbe probe;
        auto *model =
            new PagedRecords<Department>(probe.loader(kCourse, 20), PagedListModel::EmptyPage::EndsList);
        std::unique_ptr<PagedList> list(makeList(model));
        list->resize(480, 600);
        list->show();
        QTRY_COMPARE(model->rowCount(), 20);
        QTRY_VERIFY(!model->requestRunning());
        const qsizetype before = probe.pages.size();
        for (int i = 0; i < PagedList::kPullDistance / 120; ++i) {
            QWheelEvent wheel(QPointF(100, 100), list->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(list->viewport(), &wheel);
        }
        QTRY_COMPARE(probe.pages.size(), before + 1);
        QCOMPARE(probe.pages.last(), 1);
        QTRY_COMPARE(model->rowCount(), 20);
    }

    // A service that stops mid-list: a short message with "Try again", no
    // endless spinner, and the list goes on once the service is back.
    void serviceStoppingMidList()
    {
        LoaderProbe probe;
        auto *model =
            new PagedRecords<Department>(probe.loader(kCourse, 20), PagedListModel::EmptyPage::EndsList);
        std::unique_ptr<PagedList> list(makeList(model));
        list->resize(480, 600);
        list->show();
        QTRY_COMPARE(model->rowCount(), 20);
        QTRY_VERIFY(!model->requestRunning());
        QVERIFY(m_ui->service.stop(20000));
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QTRY_COMPARE_WITH_TIMEOUT(model->state(), PagedListModel::State::Failed, 20000);
        QCOMPARE(model->rowCount(), 20);
        QVERIFY(list->failure()->isVisible());
        QCOMPARE(list->retryButton()->text(), u"Try again"_s);
        QVERIFY(!list->spinner()->isVisible());
        QVERIFY(!list->placeholder()->isVisible());
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        ScreenHarness::snap(list.get(), u"paged_list_failed"_s);

        // "Try again" while the service is still away fails again, quietly.
        QTest::mouseClick(list->retryButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(model->state(), PagedListModel::State::Failed, 20000);
        QCOMPARE(probe.pages.last(), 2);

        QString error;
        QVERIFY2(m_ui->service.start(&error), qPrintable(error));
        InstallationSettings settings = InstallationSettings::current();
        settings.apiBaseUrl = m_ui->service.baseUrl();
        InstallationSettings::setCurrent(settings);
        QTest::mouseClick(list->retryButton(), Qt::LeftButton);
        QTRY_COMPARE(model->rowCount(), 40);
        QCOMPARE(probe.pages.last(), 2);
        QVERIFY(!list->failure()->isVisible());
    }

private:
    PagedList *makeList(PagedRecords<Department> *model)
    {
        auto *list = PagedList::of<Department>(
            model,
            [](const Department &department) {
                auto *card = new QLabel(department.name());
                card->setObjectName(u"card"_s);
                return card;
            },
            new NoDataWidget(NoDataWidget::Kind::Departments));
        list->setRowHeight(96);
        return list;
    }

    bool seedDepartment(int i, const QString &course)
    {
        const QString id = u"d1000000-0000-4000-8000-%1"_s.arg(i, 12, 10, QLatin1Char('0'));
        return m_ui->service.put(
            u"departments"_s, id,
            Json{{"id", id.toStdString()},
                 {"course_id", course.toStdString()},
                 {"name", u"Department %1"_s.arg(i, 2, 10, QLatin1Char('0')).toStdString()},
                 {"description", "A department"},
                 {"image", ""}});
    }

    std::unique_ptr<ScreenHarness> m_ui;
};

QTEST_MAIN(TestPagedList)
#include "tst_paged_list.moc"
