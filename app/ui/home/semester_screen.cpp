/*
 * The semester list of one department, registered by route name so the route's department record
 * becomes the screen's argument. Pages of twenty semesters are fetched by department id, each
 * shown as a year card, and an empty page ends the list. The add action opens the content form for
 * a new semester with this department filled in, then refreshes the list.
 */
#include "ui/home/semester_screen.h"

#include "core/models/semester.h"
#include "ui/home/home_routes.h"
#include "ui/home/route_records.h"
#include "ui/home/year_card.h"
#include "ui/navigation/screen_factory.h"
#include "ui/widgets/no_data_widget.h"
#include "ui/widgets/paged_list.h"

using namespace Qt::StringLiterals;

namespace {
const bool registered = ScreenFactory::registerRoute(
    HomeRoutes::semestersName(),
    [](const Route &route) { return new SemesterScreen(routeRecord<Department>(route, "department")); },
    u"Semesters"_s);
} // namespace

SemesterScreen::SemesterScreen(const Department &department, QWidget *parent)
    : CatalogueScreen(department.name(), parent)
    , m_department(department)
{
    setObjectName(u"SemesterScreen"_s);
    const QString departmentId = department.id();
    auto *model = new PagedRecords<Semester>(
        [departmentId](qint64 page) {
            // The department id is captured by value, so later page requests do not reach back
            // into the screen.
            return Semester{}.list(page, kPageSize, Json{{"department_id", departmentId.toStdString()}});
        },
        PagedListModel::EmptyPage::EndsList);
    PagedList *list = PagedList::of<Semester>(
        model, [department](const Semester &semester) { return new YearCard(semester, department); },
        new NoDataWidget(NoDataWidget::Kind::Semesters));
    list->setRowHeight(YearCard::kHeight);
    // The header title carries the department name on a second line under "Semesters".
    list->setHeader(makeHeader(u"Semesters\n"_s + department.name(), department.description()));
    setList(list);
    setAddAction(
        [this] {
            // The form gets the whole department as JSON under "department", not just its id.
            return HomeRoutes::contentFormWith(DataType::Semester,
                                               Json{{"department", m_department.toJson()}});
        },
        [list] { list->refresh(); });
}
