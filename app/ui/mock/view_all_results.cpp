/*
 * Lists every attempt at one test, page by page. The registered route builds the screen from the
 * route's test record and questions. The model fetches pages of MyMockTest records filtered by the
 * test's id, and each row gets a number starting at one plus the same question list, which it uses
 * for the score's denominator and for the review.
 */
#include "ui/mock/view_all_results.h"

#include "core/models/my_mock_test.h"
#include "ui/home/route_records.h"
#include "ui/mock/mock_routes.h"
#include "ui/mock/result_row.h"
#include "ui/navigation/screen_factory.h"
#include "ui/theme/top_bar.h"
#include "ui/widgets/no_data_widget.h"
#include "ui/widgets/paged_list.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Runs during static initialisation, so the route exists before anything pushes it.
const bool registered = ScreenFactory::registerRoute(
    MockRoutes::viewAllResultsName(),
    [](const Route &route) {
        return new ViewAllResults(routeRecord<MockTest>(route, "mock_test"), MockRoutes::questionsOf(route));
    },
    u"View All Results"_s);
} // namespace

ViewAllResults::ViewAllResults(const MockTest &test, const QList<QuizQuestion> &questions, QWidget *parent)
    : QWidget(parent)
    , m_topBar(new TopBar(u"View All Results"_s))
    , m_list(nullptr)
{
    setObjectName(u"ViewAllResults"_s);
    setProperty("role", u"page"_s);
    setAttribute(Qt::WA_StyledBackground);
    // The id is copied into the fetch lambda, so the model does not depend on the test object
    // outliving this constructor.
    const QString testId = test.id();
    auto *model = new PagedRecords<MyMockTest>(
        [testId](qint64 page) {
            // Each call asks for kPageSize attempts of the given page, filtered by test_id.
            return MyMockTest{}.list(page, kPageSize, Json{{"test_id", testId.toStdString()}});
        },
        PagedListModel::EmptyPage::EndsList);
    m_list = new PagedList(
        model, [model, questions](int row) { return new ResultRow(row + 1, model->record(row), questions); },
        new NoDataWidget(NoDataWidget::Kind::MockTests));
    // Each row is ResultRow::kHeight (84) pixels tall, with 10 pixels between rows.
    m_list->setRowHeight(ResultRow::kHeight);
    m_list->setSpacing(10);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_topBar);
    column->addWidget(m_list, 1);
}
