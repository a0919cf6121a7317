#include "ui/home/home_routes.h"

using namespace Qt::StringLiterals;

QString HomeRoutes::departmentName()
{
    return u"department"_s;
}
QString HomeRoutes::mockTestsName()
{
    return u"mock-tests"_s;
}
QString HomeRoutes::contentFormName()
{
    return u"content-form"_s;
}
QString HomeRoutes::mySemestersName()
{
    return u"my-semesters"_s;
}
QString HomeRoutes::notificationsName()
{
    return u"notifications"_s;
}
QString HomeRoutes::downloadsName()
{
    return u"downloads"_s;
}
QString HomeRoutes::settingsName()
{
    return u"settings"_s;
}

Route HomeRoutes::department(const Course &course)
{
    return Route(departmentName(), Json{{"course", course.toJson()}});
}

Route HomeRoutes::mockTests()
{
    return Route(mockTestsName());
}

Route HomeRoutes::contentForm(DataType type, std::optional<Json> record)
{
    Json params{{"type", nameOf(type).toStdString()}};
    if (record)
        params["record"] = *record;
    return Route(contentFormName(), params);
}
