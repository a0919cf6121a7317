/*
 * Turns received notifications and actions into QVariantMaps keyed by their field names; an absent
 * optional field becomes an invalid QVariant, not an empty value.
 */
#include "platform/local_notifications.h"

using namespace Qt::StringLiterals;

namespace {
// A present but empty string stays a string QVariant, so a receiver can tell it from an absent
// one.
QVariant optionalText(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}
} // namespace

QVariantMap ReceivedNotification::toMap() const
{
    return {
        {u"id"_s, id},
        {u"channelKey"_s, channelKey},
        {u"title"_s, optionalText(title)},
        {u"body"_s, optionalText(body)},
        {u"payload"_s, payload},
    };
}

QVariantMap ReceivedAction::toMap() const
{
    return {
        {u"id"_s, id},
        {u"channelKey"_s, channelKey},
        {u"buttonKeyPressed"_s, buttonKeyPressed},
        {u"buttonKeyInput"_s, buttonKeyInput},
        {u"payload"_s, payload ? QVariant(*payload) : QVariant()},
    };
}
