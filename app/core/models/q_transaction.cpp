/*
 * Maps a gateway payment between service JSON and QTransaction. toJson writes every member under
 * the service keys. fromJson reads the same keys back, taking amount through lenientReal and the
 * time through Timestamp::fromMember. copyWith copies the record and replaces only the members set
 * in Changes.
 */
#include "core/models/q_transaction.h"

using namespace jsonread;

Json QTransaction::toJson() const
{
    Json json = Json::object();
    json["id"] = toStd(m_id);
    // Always a JSON real, also for whole amounts.
    json["amount"] = Json(m_amount);
    json["student_id"] = toStd(m_studentId);
    json["studentName"] = toStd(m_studentName);
    json["studentPhone"] = toStd(m_studentPhone);
    json["semester_id"] = toStd(m_semesterId);
    json["ref"] = toStd(m_ref);
    json["meta_data"] = toStd(m_metaData);
    json["status"] = toStd(m_status);
    json["description"] = toStd(m_description);
    // Writes null when m_time is empty.
    json["time"] = Timestamp::toJson(m_time);
    return json;
}

QTransaction QTransaction::fromJson(JsonView json)
{
    QTransaction t;
    t.m_id = text(json, "id");
    t.m_amount = lenientReal(json, "amount");
    t.m_studentId = text(json, "student_id");
    t.m_studentName = text(json, "studentName");
    t.m_studentPhone = text(json, "studentPhone");
    t.m_semesterId = text(json, "semester_id");
    t.m_ref = text(json, "ref");
    t.m_metaData = text(json, "meta_data");
    t.m_description = text(json, "description");
    t.m_status = text(json, "status");
    // A missing or null time becomes epoch 0 instead of staying empty, so a decoded transaction
    // always has a time, and toJson then writes 0 rather than null.
    t.m_time = Timestamp::fromMember(json, "time").value_or(Timestamp());
    return t;
}

QTransaction QTransaction::copyWith(const Changes &changes) const
{
    QTransaction t = *this;
    t.m_id = changes.id.value_or(m_id);
    t.m_amount = changes.amount.value_or(m_amount);
    t.m_studentId = changes.studentId.value_or(m_studentId);
    t.m_studentName = changes.studentName.value_or(m_studentName);
    t.m_studentPhone = changes.studentPhone.value_or(m_studentPhone);
    t.m_semesterId = changes.semesterId.value_or(m_semesterId);
    t.m_ref = changes.ref.value_or(m_ref);
    t.m_metaData = changes.metaData.value_or(m_metaData);
    t.m_description = changes.description.value_or(m_description);
    t.m_status = changes.status.value_or(m_status);
    // An unset Changes.time keeps m_time, so copyWith can replace the time but never clear it.
    t.m_time = changes.time ? changes.time : m_time;
    return t;
}
