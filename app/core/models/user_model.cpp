/*
 * Converts an account between service JSON and UserModel. Absent optional members go out as null.
 * The uid is read from "id" or "uid" but written only under "id", and the joined subscriptions,
 * departments and semesters are decoded but never written. Both copyWith overloads clear the
 * joined lists and set the device id the caller passes.
 */
#include "core/models/user_model.h"

using namespace jsonread;
using jsonwrite::nullableBool;
using jsonwrite::nullableText;

Json UserModel::toJson() const
{
    Json json = Json::object();
    // A record not yet saved has no uid: null, like every other absent member.
    json["id"] = m_uid.isEmpty() ? Json() : Json(toStd(m_uid));
    json["name"] = nullableText(m_name);
    json["phone"] = nullableText(m_phone);
    json["type"] = nullableText(m_type);
    json["class"] = nullableText(m_userClass);
    json["university"] = nullableText(m_university);
    // The key "collage" is the one fromJson reads back, so the two spellings must change together.
    json["collage"] = nullableText(m_college);
    json["city"] = nullableText(m_city);
    json["email"] = nullableText(m_email);
    json["password"] = nullableText(m_password);
    json["is_admin"] = nullableBool(m_isAdmin);
    json["token"] = nullableText(m_token);
    json["is_deleted"] = nullableBool(m_isDeleted);
    json["created_at"] = nullableText(m_createdAt);
    json["updated_at"] = nullableText(m_updatedAt);
    json["device_id"] = nullableText(m_deviceId);
    return json;
}

UserModel UserModel::fromJson(JsonView json)
{
    UserModel u;
    // "id" is tried first, so a record carrying both keys takes its uid from "id".
    u.m_uid = firstText(json, {"id", "uid"});
    u.m_name = optionalText(json, "name");
    u.m_phone = optionalText(json, "phone");
    u.m_type = optionalText(json, "type");
    u.m_userClass = optionalText(json, "class");
    u.m_university = optionalText(json, "university");
    u.m_college = optionalText(json, "collage");
    u.m_city = optionalText(json, "city");
    u.m_email = optionalText(json, "email");
    u.m_password = optionalText(json, "password");
    u.m_isDeleted = flag(json, "is_deleted");
    u.m_isAdmin = flag(json, "is_admin");
    u.m_createdAt = optionalText(json, "created_at");
    u.m_updatedAt = optionalText(json, "updated_at");
    u.m_deviceId = optionalText(json, "device_id");
    // Unlike the other texts, the token is read with text, not optionalText, so a decoded account
    // always has a token set.
    u.m_token = text(json, "token");
    u.m_subscriptions = joined<Subscription>(json, "subscriptions");
    u.m_departments = joined<Department>(json, "departments");
    u.m_semesters = joined<Semester>(json, "semesters");
    return u;
}

UserModel UserModel::copyWith(const QString &deviceId, const Changes &changes) const
{
    // Starting from a full copy keeps createdAt, which Changes cannot replace.
    UserModel u = *this;
    // The lists are cleared explicitly because the copy began as *this.
    u.m_subscriptions.clear();
    u.m_departments.clear();
    u.m_semesters.clear();
    u.m_uid = changes.uid.value_or(m_uid);
    // Each unset change keeps the old value, so copyWith cannot make a present member absent
    // again.
    u.m_name = changes.name ? changes.name : m_name;
    u.m_phone = changes.phone ? changes.phone : m_phone;
    u.m_type = changes.type ? changes.type : m_type;
    u.m_userClass = changes.userClass ? changes.userClass : m_userClass;
    u.m_university = changes.university ? changes.university : m_university;
    u.m_college = changes.college ? changes.college : m_college;
    u.m_city = changes.city ? changes.city : m_city;
    u.m_email = changes.email ? changes.email : m_email;
    u.m_password = changes.password ? changes.password : m_password;
    u.m_isDeleted = changes.isDeleted ? changes.isDeleted : m_isDeleted;
    u.m_isAdmin = changes.isAdmin ? changes.isAdmin : m_isAdmin;
    u.m_updatedAt = changes.updatedAt ? changes.updatedAt : m_updatedAt;
    u.m_token = changes.token ? changes.token : m_token;
    // The device id is always replaced: copyWith("") gives a present but empty device id, never
    // the one the record held.
    u.m_deviceId = deviceId;
    return u;
}

UserModel UserModel::copyWith(const QString &deviceId) const
{
    // Empty Changes keep every member, but the joined lists are still cleared and the device id is
    // still replaced.
    return copyWith(deviceId, Changes());
}
