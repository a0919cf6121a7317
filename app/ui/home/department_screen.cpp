/*
 * Registers the departments route and builds the screen from the course stored in the route. The
 * screen pages departments filtered by the course's id, kPageSize records at a time; an empty page
 * ends the list. It makes one tile per record, lays them in a grid whose column count follows the
 * window width, and puts the course's name and description in the header. The add action opens the
 * content form prefilled with the course and refreshes the list after a save.
 */
#include "ui/home/department_screen.h"

#include "ui/home/department_card.h"
#include "ui/home/home_routes.h"
#include "ui/home/route_records.h"
#include "ui/navigation/screen_factory.h"
#include "ui/widgets/no_data_widget.h"
#include "ui/widgets/paged_list.h"

using namespace Qt::StringLiterals;

namespace {
// Storing the result in a namespace-scope constant makes the registration run during static
// initialization.
const bool registered = ScreenFactory::registerRoute(
    HomeRoutes::departmentName(),
    [](const Route &route) { return new DepartmentScreen(routeRecord<Course>(route, "course")); },
    u"Departments"_s);
} // namespace

DepartmentScreen::DepartmentScreen(const Course &course, QWidget *parent)
    : CatalogueScreen(course.name(), parent)
    , m_course(course)
{
    setObjectName(u"DepartmentScreen"_s);
    const QString courseId = course.id();
    auto *model = new PagedRecords<Department>(
        [courseId](qint64 page) {
            // The filter uses the id copied when the screen was built, so the model's fetches do
            // not read through the screen.
            return Department{}.list(page, kPageSize, Json{{"course_id", courseId.toStdString()}});
        },
        PagedListModel::EmptyPage::EndsList);
    PagedList *list = PagedList::of<Department>(
        model, [](const Department &department) { return new DepartmentCard(department); },
        new NoDataWidget(NoDataWidget::Kind::Departments));
    list->setGrid(&DepartmentScreen::columnsFor, 4.0 / 3.0);
    // The title shows "Departments" on one line and the course name on the next. An empty
    // description hides the caption.
    list->setHeader(makeHeader(u"Departments\n"_s + course.name(), course.description()));
    setList(list);
    setAddAction(
        [this] {
            return HomeRoutes::contentFormWith(DataType::Department, Json{{"course", m_course.toJson()}});
        },
        [list] { list->refresh(); });
}

int DepartmentScreen::columnsFor(double windowWidth)
{
    // A width of exactly 1000 gives 2 columns, 800 gives 2, and 720 gives 1.
    return windowWidth > 1000 ? 3 : windowWidth > 720 ? 2 : 1;
}
