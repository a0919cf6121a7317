/*
 * Converts MockTest to and from JSON, builds copies with members replaced, and derives the test's
 * length from its two time texts. The times are kept as the text read and are parsed only through
 * startDateTime and endDateTime. An unreadable time therefore affects only totalDurationSeconds,
 * which returns 0.
 */
#include "core/models/mock_test.h"

#include <QtNumeric>

using namespace jsonread;

qint64 MockTest::totalDurationSeconds() const
{
    const std::optional<LocalDateTime> start = startDateTime();
    const std::optional<LocalDateTime> end = endDateTime();
    if (!start || !end)
        return 0;
    // Example: a start of 10:00:00 and an end of 10:01:30.9 give 90900000 µs, which is 90 seconds.
    qint64 micros = 0;
    // The difference of two far-apart microsecond counts can overflow qint64, and that case
    // returns 0 rather than a wrapped value. An end before the start passes through as a negative
    // span.
    if (qSubOverflow(end->microsecondsSinceEpoch(), start->microsecondsSinceEpoch(), &micros))
        return 0;
    // Integer division truncates toward zero, as the fraction is dropped.
    return micros / 1'000'000;
}

Json MockTest::toJson() const
{
    Json json = Json::object();
    json["id"] = toStd(m_id);
    json["name"] = toStd(m_name);
    json["description"] = toStd(m_description);
    json["start_time"] = toStd(m_startTime);
    json["end_time"] = toStd(m_endTime);
    json["is_free"] = m_isFree;
    json["price"] = m_price.toJson();
    json["negative_marks"] = m_negativeMarks.toJson();
    return json;
}

MockTest MockTest::fromJson(JsonView json)
{
    MockTest t;
    t.m_id = requiredText(json, "id");
    t.m_name = text(json, "name");
    t.m_description = text(json, "description");
    t.m_startTime = requiredText(json, "start_time");
    t.m_endTime = requiredText(json, "end_time");
    t.m_isFree = flag(json, "is_free");
    // The fallbacks Number(100) and Number(0) equal the members' initializers in the header, so a
    // default MockTest and one decoded from JSON that omits these members get the same defaults.
    t.m_price = Number::fromMember(json, "price", Number(100));
    t.m_negativeMarks = Number::fromMember(json, "negative_marks", Number(0));
    return t;
}

MockTest MockTest::copyWith(const Changes &changes) const
{
    MockTest t = *this;
    t.m_id = changes.id.value_or(m_id);
    t.m_name = changes.name.value_or(m_name);
    t.m_description = changes.description.value_or(m_description);
    t.m_startTime = changes.startTime.value_or(m_startTime);
    t.m_endTime = changes.endTime.value_or(m_endTime);
    t.m_isFree = changes.isFree.value_or(m_isFree);
    t.m_price = changes.price.value_or(m_price);
    t.m_negativeMarks = changes.negativeMarks.value_or(m_negativeMarks);
    return t;
}
