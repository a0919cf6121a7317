/*
 * Builds the Route values that open the home shell's screens. Each screen has a fixed name
 * returned by a *Name function, and each builder pairs that name with a JSON parameter object
 * holding the records the screen needs, each serialised with its toJson. The builders call the
 * name functions instead of repeating the strings, so a screen's registration and the routes that
 * open it use the same name.
 */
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
QString HomeRoutes::semestersName()
{
    return u"semesters"_s;
}
QString HomeRoutes::subjectsName()
{
    return u"subjects"_s;
}
QString HomeRoutes::chaptersName()
{
    return u"chapters"_s;
}
QString HomeRoutes::liveClassName()
{
    return u"live-class"_s;
}

Route HomeRoutes::department(const Course &course)
{
    return Route(departmentName(), Json{{"course", course.toJson()}});
}

Route HomeRoutes::semesters(const Department &department)
{
    return Route(semestersName(), Json{{"department", department.toJson()}});
}

Route HomeRoutes::subjects(const Semester &semester, const Department &department)
{
    return Route(subjectsName(), Json{{"semester", semester.toJson()}, {"department", department.toJson()}});
}

Route HomeRoutes::chapters(const Semester &semester, const Department &department, const Subject &subject)
{
    return Route(chaptersName(),
                 Json{{"semester", semester.toJson()},
                      {"department", department.toJson()},
                      {"subject", subject.toJson()}});
}

Route HomeRoutes::liveClass(const LiveClass &liveClass)
{
    return Route(liveClassName(), Json{{"live_class", liveClass.toJson()}});
}

Route HomeRoutes::mockTests()
{
    return Route(mockTestsName());
}

Route HomeRoutes::contentForm(DataType type, std::optional<Json> record)
{
    // The kind goes under "type" as its nameOf text, converted to a std::string for the JSON
    // object.
    Json params{{"type", nameOf(type).toStdString()}};
    // Without a record the parameters hold only "type", which asks for a new record; with one, it
    // is added under "record" for editing.
    if (record)
        params["record"] = *record;
    return Route(contentFormName(), params);
}

Route HomeRoutes::contentFormWith(DataType type, const Json &records)
{
    Json params{{"type", nameOf(type).toStdString()}};
    // Every top-level key of records is copied beside "type"; because the copy comes after, a
    // "type" key in records would replace the kind set above.
    for (const auto &[key, value] : records.items())
        params[key] = value;
    return Route(contentFormName(), params);
}
