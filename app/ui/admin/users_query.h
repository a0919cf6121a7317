#pragma once

// What the users screen asks the service for: the search and the catalogue
// filters, and the list query they make (each user with the subscriptions,
// semesters and departments joined to it).

#include "core/models/user_model.h"
#include "core/services/rest_envelopes.h"

#include <QCoroTask>
#include <QList>
#include <QString>

struct UsersQuery
{
    static constexpr qint64 kPageSize = 20;

    QString searchColumn = QStringLiteral("name"); // "name" or "phone"
    QString searchText;
    QString courseId; // "" for every course
    QString departmentId;
    QString semesterId;

    // {searchColumn: searchText} while there is a text to search for.
    Json filter() const;
    // users → subscriptions → semesters → departments.
    static QList<Joint> joins();
    // The chosen course, department and semester, on the joined tables.
    Json wheres() const;

    QCoro::Task<PaginateRespModel<UserModel>> page(qint64 page) const;

    friend bool operator==(const UsersQuery &, const UsersQuery &) = default;
};
