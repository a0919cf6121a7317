/*
 * Converts a Course to and from the service's JSON and makes altered copies. fromJson reads four
 * text members through jsonread: a missing or null one becomes "", and any other type throws
 * DecodeError.
 */
#include "core/models/course.h"

using namespace jsonread;

Json Course::toJson() const
{
    Json json = Json::object();
    json["id"] = toStd(m_id);
    json["name"] = toStd(m_name);
    json["image"] = toStd(m_image);
    json["description"] = toStd(m_description);
    return json;
}

Course Course::fromJson(JsonView json)
{
    Course c;
    c.m_id = text(json, "id");
    c.m_name = text(json, "name");
    c.m_description = text(json, "description");
    c.m_image = text(json, "image");
    return c;
}

Course Course::copyWith(const Changes &changes) const
{
    Course c = *this;
    // value_or keeps this record's value for every unset member, so copyWith({}) returns an
    // identical copy.
    c.m_id = changes.id.value_or(m_id);
    c.m_name = changes.name.value_or(m_name);
    c.m_description = changes.description.value_or(m_description);
    c.m_image = changes.image.value_or(m_image);
    return c;
}
