/*
 * Converts between date-time text and microseconds since the epoch. parseMicros matches the whole
 * trimmed text against one pattern and builds a QDate and QTime, which rejects days and times that
 * do not exist. It then chooses UTC, a fixed offset or local time by which zone group matched, and
 * adds the fraction's microseconds to QDateTime's whole milliseconds. formatLocal goes back
 * through floored milliseconds.
 */
#include "local_date_time.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <QTimeZone>

#include <chrono>

namespace {

// Rounds toward negative infinity: for -1500 / 1000, q is -1, the remainder is nonzero and the
// signs differ, so the result is -2.
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

} // namespace

qint64 LocalDateTime::nowMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::optional<qint64> LocalDateTime::parseMicros(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([0-9]{4})-?([0-9][0-9])-?([0-9][0-9])(?:[Tt ]([0-9][0-9])(?::?([0-9][0-9])(?::?([0-9][0-9])(?:[.,]([0-9]+))?)?)?)?)"
        R"((?:\s?([zZ])|\s?([+-])([0-9][0-9])(?::?([0-9][0-9]))?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;

    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    // Digits beyond the microsecond are dropped, not rounded, so an instant
    // never moves into the next microsecond.
    QString fraction = m.captured(7).left(6);
    // ".1234567" keeps "123456"; ".5" is padded to "500000", which is 500,000 µs.
    fraction = fraction.leftJustified(6, u'0');
    const qint64 micros = fraction.toLongLong();

    QDateTime dateTime;
    if (!m.captured(8).isEmpty()) {
        dateTime = QDateTime(date, time, QTimeZone::utc());
    } else if (!m.captured(9).isEmpty()) {
        const int offsetHours = m.captured(10).toInt();
        const int offsetMinutes = m.captured(11).isEmpty() ? 0 : m.captured(11).toInt();
        // The pattern accepts any two digits, so offsets beyond 23:59 are turned away here.
        if (offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        const int sign = m.captured(9) == u"-" ? -1 : 1;
        dateTime = QDateTime(date, time, Qt::OffsetFromUTC, sign * (offsetHours * 3600 + offsetMinutes * 60));
    } else {
        dateTime = QDateTime(date, time, Qt::LocalTime);
    }
    if (!dateTime.isValid())
        return std::nullopt;
    // The QTime carries no milliseconds, so the whole fraction is added here:
    // 1970-01-01T00:00:01.5Z gives 1000 × 1000 + 500000 = 1,500,000.
    return dateTime.toMSecsSinceEpoch() * 1000 + micros;
}

QString LocalDateTime::formatLocal(qint64 micros)
{
    // Flooring keeps extra within 0..999 before the epoch as well: -1500 µs gives millis -2 and
    // extra 500.
    const qint64 millis = floorDiv(micros, 1000);
    const qint64 extra = micros - millis * 1000;
    QString text = QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (extra != 0)
        text += QStringLiteral("%1").arg(extra, 3, 10, QLatin1Char('0'));
    return text;
}
