#pragma once

// An instant, held as milliseconds since 1970-01-01T00:00:00 UTC. In JSON a
// timestamp travels as its integer milliseconds, or null when a record has
// none.

#include "core/models/json_read.h"

#include <QDateTime>

#include <compare>
#include <optional>
#include <string_view>

class LocalDateTime;

class Timestamp
{
public:
    Timestamp() = default;

    static Timestamp now();
    // Milliseconds of the time, rounded toward negative infinity.
    static Timestamp fromDateTime(const QDateTime &dateTime);
    static Timestamp fromDateTime(const LocalDateTime &dateTime);
    static Timestamp fromMillisecondsSinceEpoch(qint64 ms) { return Timestamp(ms); }

    qint64 millisecondsSinceEpoch() const { return m_ms; }
    // The instant as a local date-time.
    QDateTime toDate() const;

    // Strictly after the current time (or after `reference`, when given).
    bool isNotExpire() const;
    bool isNotExpire(const Timestamp &reference) const { return m_ms > reference.m_ms; }

    // Saturates at the ends of the range instead of wrapping: the instants
    // come from the service and may be anything.
    Timestamp addMilliseconds(qint64 ms) const;

    // The member under key as a timestamp: absent when missing or null; any
    // JSON other than an integer fails the decode.
    static std::optional<Timestamp> fromMember(JsonView obj, std::string_view key);
    static Json toJson(const std::optional<Timestamp> &timestamp);

    friend auto operator<=>(const Timestamp &, const Timestamp &) = default;

private:
    explicit Timestamp(qint64 ms) : m_ms(ms) {}

    qint64 m_ms = 0;
};
