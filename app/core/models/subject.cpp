/*
 * Converts a subject to and from service JSON. The chapters and notes joined into a list response
 * are decoded, but they are never written back.
 */
#include "core/models/subject.h"

using namespace jsonread;

Json Subject::toJson() const
{
    Json json = Json::object();
    json["id"] = toStd(m_id);
    json["name"] = toStd(m_name);
    json["image"] = toStd(m_image);
    json["semester_id"] = toStd(m_semesterId);
    json["description"] = toStd(m_description);
    return json;
}

Subject Subject::fromJson(JsonView json)
{
    Subject s;
    // Unlike the other members, the id is read with requiredText.
    s.m_id = requiredText(json, "id");
    s.m_name = text(json, "name");
    s.m_image = text(json, "image");
    s.m_description = text(json, "description");
    s.m_semesterId = text(json, "semester_id");
    s.m_chapters = joined<Chapter>(json, "chapters");
    s.m_notes = joined<Note>(json, "notes");
    return s;
}

Subject Subject::copyWith(const Changes &changes) const
{
    // Starts from an empty Subject, not a copy, so the result has no chapters or notes.
    Subject s;
    s.m_id = changes.id.value_or(m_id);
    s.m_name = changes.name.value_or(m_name);
    s.m_image = changes.image.value_or(m_image);
    s.m_description = changes.description.value_or(m_description);
    s.m_semesterId = changes.semesterId.value_or(m_semesterId);
    return s;
}
