/*
 * Holds the administrator flag in one instance made on first use; set() signals only real changes,
 * and follow() applies the current value before connecting.
 */
#include "core/auth/admin_flag.h"

AdminFlag &AdminFlag::instance()
{
    static AdminFlag flag;
    return flag;
}

bool AdminFlag::isSet()
{
    return instance().m_admin;
}

void AdminFlag::set(bool admin)
{
    AdminFlag &flag = instance();
    if (flag.m_admin == admin)
        return;
    flag.m_admin = admin;
    Q_EMIT flag.changed(admin);
}

void AdminFlag::follow(QObject *receiver, std::function<void(bool)> apply)
{
    apply(isSet());
    // With receiver as the connection's context, Qt drops the connection when receiver is
    // destroyed.
    QObject::connect(&instance(), &AdminFlag::changed, receiver, [apply](bool admin) { apply(admin); });
}
