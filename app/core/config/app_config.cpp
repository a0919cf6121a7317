#include "config/app_config.h"

using namespace Qt::StringLiterals;

const QList<NotificationChannel> &AppConfig::channels()
{
    static const QList<NotificationChannel> list{
        {u"default"_s, u"Quenlo Default Channel"_s},
        {u"call"_s, u"Quenlo calls"_s},
        {u"key"_s, u"Quenlo chat notification"_s},
        {u"promo"_s, u"Quenlo promotional notifications"_s},
    };
    return list;
}

const NotificationChannelGroup &AppConfig::notificationGK()
{
    static const NotificationChannelGroup group{u"qn_group"_s, u"Quenlo Notifications group"_s};
    return group;
}
