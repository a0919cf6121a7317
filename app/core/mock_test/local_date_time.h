#pragma once

// Date-time texts of tests and attempts at microsecond precision.
//
// A test's window is compared with the clock to the microsecond, finer than
// QDateTime holds, so instants here are microseconds since
// 1970-01-01T00:00:00 UTC. Texts without a zone designator are local time.

#include <QString>

#include <optional>

class LocalDateTime
{
public:
    // The wall clock, in microseconds since the epoch.
    static qint64 nowMicros();

    // An ISO 8601 date-time text ("2024-03-05T15:07:09.123456", with "T" or
    // a space, optional seconds and fraction, optional "Z" or +hh:mm zone),
    // or a bare date (midnight). Nothing when the text is not such a date-time
    // or names a day or time that does not exist.
    static std::optional<qint64> parseMicros(const QString &text);

    // Local time as year-month-dayThh:mm:ss.mmm, followed by three more digits
    // of microseconds only when they are not zero.
    static QString formatLocal(qint64 micros);
};
