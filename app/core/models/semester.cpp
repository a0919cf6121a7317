/*
 * Converts a semester between service JSON and Semester. toJson writes the department only under
 * "department_id". fromJson accepts it under "course_id" or "department_id", and reads price and
 * length with defaultPrice and defaultSubscriptionMonth as fallbacks.
 */
#include "core/models/semester.h"

using namespace jsonread;

Json Semester::toJson() const
{
    Json json = Json::object();
    json["id"] = toStd(m_id);
    json["name"] = toStd(m_name);
    json["image"] = toStd(m_image);
    json["department_id"] = toStd(m_departmentId);
    json["description"] = toStd(m_description);
    // Price and months go out as JSON integers, never reals.
    json["price"] = m_price;
    json["subscription_month"] = m_subscriptionMonth;
    return json;
}

Semester Semester::fromJson(JsonView json)
{
    Semester s;
    s.m_id = text(json, "id");
    s.m_name = text(json, "name");
    s.m_image = text(json, "image");
    s.m_description = text(json, "description");
    // firstText tries the keys in order, so "course_id" is preferred. A record read that way is
    // saved back under "department_id".
    s.m_departmentId = firstText(json, {"course_id", "department_id"});
    // A record without these members decodes to 3 months at a price of 100.
    s.m_subscriptionMonth = integer(json, "subscription_month", defaultSubscriptionMonth);
    s.m_price = integer(json, "price", defaultPrice);
    return s;
}

Semester Semester::copyWith(const Changes &changes) const
{
    Semester s = *this;
    s.m_id = changes.id.value_or(m_id);
    s.m_name = changes.name.value_or(m_name);
    s.m_image = changes.image.value_or(m_image);
    s.m_description = changes.description.value_or(m_description);
    s.m_departmentId = changes.departmentId.value_or(m_departmentId);
    s.m_subscriptionMonth = changes.subscriptionMonth.value_or(m_subscriptionMonth);
    s.m_price = changes.price.value_or(m_price);
    return s;
}
