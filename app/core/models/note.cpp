/*
 * Converts a Note to and from the service's JSON object, and builds copies with members replaced.
 * toJson and fromJson use the same key for each member. They handle members in a different order,
 * which does not matter because members are written and read by key. copyWith copies every member,
 * then replaces those whose Changes entry is set.
 */
#include "core/models/note.h"

using namespace jsonread;

Json Note::toJson() const
{
    Json json = Json::object();
    json["id"] = toStd(m_id);
    json["pdf_link"] = toStd(m_pdfLink);
    json["chapter_id"] = toStd(m_chapterId);
    json["subject_id"] = toStd(m_subjectId);
    json["semester_id"] = toStd(m_semesterId);
    json["description"] = toStd(m_description);
    json["share"] = m_share;
    json["is_mcq"] = m_isMcq;
    return json;
}

Note Note::fromJson(JsonView json)
{
    Note n;
    n.m_id = text(json, "id");
    n.m_pdfLink = text(json, "pdf_link");
    n.m_chapterId = text(json, "chapter_id");
    n.m_subjectId = text(json, "subject_id");
    n.m_description = text(json, "description");
    n.m_semesterId = text(json, "semester_id");
    n.m_share = flag(json, "share");
    n.m_isMcq = flag(json, "is_mcq");
    return n;
}

Note Note::copyWith(const Changes &changes) const
{
    Note n = *this;
    n.m_id = changes.id.value_or(m_id);
    n.m_pdfLink = changes.pdfLink.value_or(m_pdfLink);
    n.m_chapterId = changes.chapterId.value_or(m_chapterId);
    n.m_subjectId = changes.subjectId.value_or(m_subjectId);
    n.m_description = changes.description.value_or(m_description);
    n.m_semesterId = changes.semesterId.value_or(m_semesterId);
    // An explicit false in Changes replaces a true, because value_or checks only whether the
    // optional is set, not its value.
    n.m_share = changes.share.value_or(m_share);
    n.m_isMcq = changes.isMcq.value_or(m_isMcq);
    return n;
}
