/*
 * Builds the notification channels and their group once, as function-local statics, so every call
 * returns a reference to the same objects.
 */
#include "core/config/app_config.h"

using namespace Qt::StringLiterals;

namespace {
// Sets only the key and the name; every other channel field keeps its default.
NotificationChannel channel(const QString &key, const QString &name)
{
    NotificationChannel made;
    made.key = key;
    made.name = name;
    return made;
}
} // namespace

const QList<NotificationChannel> &AppConfig::channels()
{
    // The order of this list is the order in which the channels are created.
    static const QList<NotificationChannel> list{
        channel(u"default"_s, u"Quenlo Default Channel"_s),
        channel(u"call"_s, u"Quenlo calls"_s),
        channel(u"key"_s, u"Quenlo chat notification"_s),
        channel(u"promo"_s, u"Quenlo promotional notifications"_s),
    };
    return list;
}

const NotificationChannelGroup &AppConfig::notificationGK()
{
    static const NotificationChannelGroup group{.key = u"qn_group"_s,
                                                .name = u"Quenlo Notifications group"_s};
    return group;
}
