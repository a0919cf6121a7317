/*
 * Implements Timestamp's conversions between epoch milliseconds, QDateTime, LocalDateTime and
 * JSON, along with its saturating addition and the expiry check against the current time.
 */
#include "core/models/timestamp.h"

#include "core/models/local_date_time.h"

#include <QtNumeric>

#include <chrono>
#include <limits>

Timestamp Timestamp::now()
{
    return fromDateTime(LocalDateTime::now());
}

Timestamp Timestamp::fromDateTime(const QDateTime &dateTime)
{
    return Timestamp(dateTime.toMSecsSinceEpoch());
}

Timestamp Timestamp::fromDateTime(const LocalDateTime &dateTime)
{
    using namespace std::chrono;
    const microseconds us(dateTime.microsecondsSinceEpoch());
    // floor rounds toward negative infinity: -1500 µs becomes -2 ms, where plain truncation would
    // give -1.
    return Timestamp(floor<milliseconds>(us).count());
}

Timestamp Timestamp::addMilliseconds(qint64 ms) const
{
    qint64 sum = 0;
    // On overflow the sign of ms shows which end was crossed: a positive step saturates at the
    // maximum and a negative step at the minimum.
    if (qAddOverflow(m_ms, ms, &sum))
        return Timestamp(ms > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min());
    return Timestamp(sum);
}

QDateTime Timestamp::toDate() const
{
    // Only the presentation is local; the millisecond value does not depend on the zone.
    return QDateTime::fromMSecsSinceEpoch(m_ms, Qt::LocalTime);
}

bool Timestamp::isNotExpire() const
{
    return isNotExpire(now());
}

std::optional<Timestamp> Timestamp::fromMember(JsonView obj, std::string_view key)
{
    const std::optional<qint64> ms = jsonread::optionalInteger(obj, key);
    if (!ms)
        return std::nullopt;
    return Timestamp(*ms);
}

Json Timestamp::toJson(const std::optional<Timestamp> &timestamp)
{
    // An empty optional becomes JSON null and a present one becomes its integer milliseconds.
    return timestamp ? Json(timestamp->m_ms) : Json(nullptr);
}
