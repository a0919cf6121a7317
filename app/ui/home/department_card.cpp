/*
 * Builds a department tile on PictureCard from the department's name, description and picture. The
 * bin is added only if the user is an administrator when the card is built. After a change of the
 * flag, CatalogueScreen's redraw rebuilds the cards.
 */
#include "ui/home/department_card.h"

#include "core/async/detached_task.h"
#include "core/auth/auth_controller.h"
#include "core/home/home_provider.h"
#include "ui/home/home_routes.h"
#include "ui/navigation/w_router_pp.h"

#include <QHBoxLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

DepartmentCard::DepartmentCard(const Department &department, QWidget *parent)
    : PictureCard(department.name(), department.description(), department.image(), 2, parent)
    , m_department(department)
{
    setObjectName(u"departmentCard"_s);
    if (AuthController::isAdminUser()) {
        QToolButton *bin = makeDeleteButton([this] {
            if (HomeProvider *home = HomeProvider::of())
                DetachedTask::start(home->delete_(m_department), u"Deleting a department"_s);
        });
        row()->addWidget(bin, 0, Qt::AlignRight | Qt::AlignBottom);
    }
}

void DepartmentCard::open()
{
    WRouterPP::push(this, HomeRoutes::semesters(m_department));
}

void DepartmentCard::edit()
{
    // The administrator check runs at the moment of the long press, not when the card is built.
    WRouterPP::pushIf(
        this, AuthController::isAdminUser(),
        HomeRoutes::contentFormWith(DataType::Department, Json{{"department", m_department.toJson()}}));
}
