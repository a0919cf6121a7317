#pragma once

// The administration screens the settings open by name: the users list and
// the subscriptions list (which leads on to the transactions list).

#include <QString>

class AdminRoutes
{
public:
    AdminRoutes() = delete;

    // UsersScreen (administrators only).
    static QString usersName();
    // SubscriptionsScreen: a student's own subscriptions, or every one for an administrator.
    static QString subscriptionsName();
    // TransactionsScreen, the same way.
    static QString transactionsName();
};
