/*
 * Builds the parts of the users list request from the screen's selections and asks for one page of
 * kPageSize users. filter() and wheres() leave out every empty field, so a default query asks for
 * all users.
 */
#include "ui/admin/users_query.h"

using namespace Qt::StringLiterals;

Json UsersQuery::filter() const
{
    Json filter = Json::object();
    if (!searchText.isEmpty())
        filter[searchColumn.toStdString()] = searchText.toStdString();
    return filter;
}

QList<Joint> UsersQuery::joins()
{
    return {Joint{u"subscriptions"_s, u"subscriptions.userId"_s, u"users.id"_s},
            Joint{u"semesters"_s, u"semesters.id"_s, u"subscriptions.semester_id"_s},
            Joint{u"departments"_s, u"departments.id"_s, u"semesters.department_id"_s}};
}

Json UsersQuery::wheres() const
{
    Json wheres = Json::object();
    // Each id is matched on the joined table that holds it, so the three joins must stay in this
    // chain.
    if (!courseId.isEmpty())
        wheres["departments.course_id"] = courseId.toStdString();
    if (!departmentId.isEmpty())
        wheres["semesters.department_id"] = departmentId.toStdString();
    if (!semesterId.isEmpty())
        wheres["subscriptions.semester_id"] = semesterId.toStdString();
    return wheres;
}

QCoro::Task<PaginateRespModel<UserModel>> UsersQuery::page(qint64 page) const
{
    // Everything is read before the request leaves, so a query changed meanwhile does not matter.
    return UserModel{}.list(page, kPageSize, filter(), joins(), wheres());
}
