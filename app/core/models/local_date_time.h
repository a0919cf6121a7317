#pragma once

// A date-time as the records carry it in text: ISO 8601, written in local time
// without a zone. Held with microsecond precision (the clock's and the texts'
// resolution), which Qt's QDateTime does not keep.

#include <QDateTime>
#include <QString>

#include <compare>
#include <optional>

class LocalDateTime
{
public:
    LocalDateTime() = default;

    // The current time, to the microsecond.
    static LocalDateTime now();
    static LocalDateTime fromMicrosecondsSinceEpoch(qint64 us);
    static LocalDateTime fromDateTime(const QDateTime &dateTime);

    // Reads an ISO 8601 date or date-time ("T" or a space between date and
    // time, optional seconds and fraction, optional "Z" or ±hh[:mm] zone).
    // Without a zone the text is local time. Absent when it cannot be read or
    // lies too far out to hold in microseconds.
    static std::optional<LocalDateTime> parse(const QString &text);

    // The current local time in text form, what records store for "now".
    static QString nowText() { return now().toText(); }

    qint64 microsecondsSinceEpoch() const { return m_us; }
    QDateTime toDateTime() const; // local time, milliseconds

    // Extended ISO 8601 in local time without zone: yyyy-MM-ddTHH:mm:ss.mmm,
    // followed by three more digits of microseconds only when they are not 0.
    QString toText() const;

    friend auto operator<=>(const LocalDateTime &, const LocalDateTime &) = default;

private:
    explicit LocalDateTime(qint64 us) : m_us(us) {}

    qint64 m_us = 0; // microseconds since 1970-01-01T00:00:00Z
};
