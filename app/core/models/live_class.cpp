/*
 * Converts a LiveClass to and from the service's JSON object, and builds copies with some members
 * replaced. toJson writes each member under the same key that fromJson reads it from. fromJson
 * reads through a JsonView, so it decodes from either tree. copyWith starts from a full copy and
 * overrides only the members whose Changes entry is set.
 */
#include "core/models/live_class.h"

using namespace jsonread;

Json LiveClass::toJson() const
{
    Json json = Json::object();
    json["id"] = toStd(m_id);
    json["name"] = toStd(m_name);
    json["image"] = toStd(m_image);
    json["link"] = toStd(m_link);
    json["time"] = Timestamp::toJson(m_time);
    json["isFree"] = m_isFree;
    json["semester_id"] = toStd(m_semesterId);
    json["description"] = toStd(m_description);
    return json;
}

LiveClass LiveClass::fromJson(JsonView json)
{
    LiveClass l;
    l.m_id = text(json, "id");
    l.m_name = text(json, "name");
    l.m_description = text(json, "description");
    l.m_image = text(json, "image");
    l.m_link = text(json, "link");
    l.m_isFree = flag(json, "isFree");
    l.m_semesterId = text(json, "semester_id");
    l.m_time = Timestamp::fromMember(json, "time");
    return l;
}

LiveClass LiveClass::copyWith(const Changes &changes) const
{
    LiveClass l = *this;
    l.m_id = changes.id.value_or(m_id);
    l.m_name = changes.name.value_or(m_name);
    l.m_description = changes.description.value_or(m_description);
    l.m_image = changes.image.value_or(m_image);
    l.m_link = changes.link.value_or(m_link);
    l.m_isFree = changes.isFree.value_or(m_isFree);
    l.m_semesterId = changes.semesterId.value_or(m_semesterId);
    // Both operands are std::optional<Timestamp>, so the ternary keeps the result optional, which
    // value_or could not do. An unset change keeps m_time, so copyWith can never clear the time.
    l.m_time = changes.time ? changes.time : m_time;
    return l;
}
