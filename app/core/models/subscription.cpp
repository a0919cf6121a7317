/*
 * Converts a subscription between service JSON and Subscription, decoding the users, semesters and
 * departments a list query joins in. The special members are defaulted in this file because the
 * QList<UserModel> member needs UserModel complete.
 */
#include "core/models/subscription.h"

#include "core/models/user_model.h"

using namespace jsonread;

// Defined here, where UserModel is complete.
Subscription::Subscription() = default;
Subscription::Subscription(const Subscription &other) = default;
Subscription::Subscription(Subscription &&other) noexcept = default;
Subscription &Subscription::operator=(const Subscription &other) = default;
Subscription &Subscription::operator=(Subscription &&other) noexcept = default;
Subscription::~Subscription() = default;

Json Subscription::toJson() const
{
    Json json = Json::object();
    json["id"] = toStd(m_id);
    json["userId"] = toStd(m_userId);
    json["time"] = Timestamp::toJson(m_time);
    json["semester_id"] = toStd(m_semesterId);
    json["expiryTime"] = Timestamp::toJson(m_expiryTime);
    return json;
}

Subscription Subscription::fromJson(JsonView json)
{
    Subscription s;
    s.m_id = text(json, "id");
    s.m_userId = text(json, "userId");
    // The time is read once so the expiry fallback can build on it.
    const Timestamp time = Timestamp::fromMember(json, "time").value_or(Timestamp());
    s.m_time = time;
    // Without "expiryTime", expiry is the start plus defaultLengthMs, 7776000000 ms. If the time
    // was missing too, that counts from epoch 0.
    s.m_expiryTime =
        Timestamp::fromMember(json, "expiryTime").value_or(time.addMilliseconds(defaultLengthMs));
    s.m_semesterId = text(json, "semester_id");
    s.m_users = joined<UserModel>(json, "users");
    s.m_semesters = joined<Semester>(json, "semesters");
    s.m_departments = joined<Department>(json, "departments");
    return s;
}

Subscription Subscription::copyWith(const Changes &changes) const
{
    // Starts from an empty Subscription, so the joined lists are dropped.
    Subscription s;
    s.m_id = changes.id.value_or(m_id);
    s.m_userId = changes.userId.value_or(m_userId);
    // An unset change keeps the old instant, so neither time can be cleared through copyWith.
    s.m_time = changes.time ? changes.time : m_time;
    s.m_expiryTime = changes.expiryTime ? changes.expiryTime : m_expiryTime;
    s.m_semesterId = changes.semesterId.value_or(m_semesterId);
    return s;
}
