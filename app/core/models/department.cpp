/*
 * Converts a Department to and from the service's JSON, where its parent course travels as
 * "course_id", and builds copies with chosen members replaced. Decoding reads five text members: a
 * missing or null one gives "", and any other type throws DecodeError.
 */
#include "core/models/department.h"

using namespace jsonread;

Json Department::toJson() const
{
    Json json = Json::object();
    json["id"] = toStd(m_id);
    json["name"] = toStd(m_name);
    json["image"] = toStd(m_image);
    json["course_id"] = toStd(m_courseId);
    json["description"] = toStd(m_description);
    return json;
}

Department Department::fromJson(JsonView json)
{
    Department d;
    d.m_id = text(json, "id");
    d.m_courseId = text(json, "course_id");
    d.m_name = text(json, "name");
    d.m_description = text(json, "description");
    d.m_image = text(json, "image");
    return d;
}

Department Department::copyWith(const Changes &changes) const
{
    Department d = *this;
    d.m_id = changes.id.value_or(m_id);
    // An unset courseId keeps the parent, so a copy stays under the same course unless courseId is
    // given.
    d.m_courseId = changes.courseId.value_or(m_courseId);
    d.m_name = changes.name.value_or(m_name);
    d.m_description = changes.description.value_or(m_description);
    d.m_image = changes.image.value_or(m_image);
    return d;
}
