/*
 * Names under which the administration screens register with the screen factory and are pushed by
 * the router; each call returns the same fixed string.
 */
#include "ui/admin/admin_routes.h"

using namespace Qt::StringLiterals;

QString AdminRoutes::usersName()
{
    return u"users"_s;
}

QString AdminRoutes::subscriptionsName()
{
    return u"subscriptions"_s;
}

QString AdminRoutes::transactionsName()
{
    return u"transactions"_s;
}
