/*
 * Maps a chapter to and from its JSON record and copies it with chosen members replaced. toJson
 * writes every plain member but not the notes, fromJson reads them with the text and flag helpers
 * and joins the notes, and copyWith rebuilds the rest.
 */
#include "core/models/chapter.h"

using namespace jsonread;

Json Chapter::toJson() const
{
    Json json = Json::object();
    json["id"] = toStd(m_id);
    json["name"] = toStd(m_name);
    json["image"] = toStd(m_image);
    json["subject_id"] = toStd(m_subjectId);
    json["semester_id"] = toStd(m_semesterId);
    json["video_link"] = toStd(m_videoLink);
    json["is_free"] = m_isFree;
    json["description"] = toStd(m_description);
    return json;
}

Chapter Chapter::fromJson(JsonView json)
{
    Chapter c;
    c.m_id = text(json, "id");
    c.m_name = text(json, "name");
    c.m_description = text(json, "description");
    c.m_image = text(json, "image");
    c.m_subjectId = text(json, "subject_id");
    c.m_semesterId = text(json, "semester_id");
    c.m_videoLink = text(json, "video_link");
    // is_free is read through flag, while a Chapter built without JSON defaults to free.
    c.m_isFree = flag(json, "is_free");
    c.m_notes = joined<Note>(json, "notes");
    return c;
}

Chapter Chapter::copyWith(const Changes &changes) const
{
    // Starts from a default Chapter rather than a copy of this one, so the result's notes list is
    // empty.
    Chapter c;
    c.m_id = changes.id.value_or(m_id);
    c.m_name = changes.name.value_or(m_name);
    c.m_description = changes.description.value_or(m_description);
    c.m_image = changes.image.value_or(m_image);
    c.m_subjectId = changes.subjectId.value_or(m_subjectId);
    c.m_semesterId = changes.semesterId.value_or(m_semesterId);
    c.m_videoLink = changes.videoLink.value_or(m_videoLink);
    c.m_isFree = changes.isFree.value_or(m_isFree);
    return c;
}
