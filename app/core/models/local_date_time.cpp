/*
 * Implements LocalDateTime's conversions between a signed microsecond count, QDateTime and ISO
 * 8601 text. fromDateTime and parse scale milliseconds up through toMicros, which checks both the
 * multiplication and the addition for overflow. toDateTime and toText scale back down with
 * floorDiv, so the sub-millisecond remainder stays in 0..999 even before the epoch. parse checks
 * the text with a regular expression, then checks the date and time with QDate and QTime, then
 * builds a QDateTime in UTC, at a fixed offset or in local time.
 */
#include "core/models/local_date_time.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <QtNumeric>

#include <chrono>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Floor division: instants before the epoch must round toward negative infinity.
qint64 floorDiv(qint64 a, qint64 b)
{
    // Example: a = -1500, b = 1000. Truncation gives -1, the remainder is nonzero and the signs
    // differ, so q becomes -2.
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Milliseconds to microseconds, or nothing for instants too far out to hold.
std::optional<qint64> toMicros(qint64 ms, qint64 extraMicros = 0)
{
    // Both steps are checked: ms near the qint64 limit overflows when multiplied by 1000, and
    // extraMicros can push a valid product over.
    qint64 us = 0;
    if (qMulOverflow(ms, qint64(1000), &us) || qAddOverflow(us, extraMicros, &us))
        return std::nullopt;
    return us;
}

} // namespace

LocalDateTime LocalDateTime::now()
{
    using namespace std::chrono;
    return LocalDateTime(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

LocalDateTime LocalDateTime::fromMicrosecondsSinceEpoch(qint64 us)
{
    return LocalDateTime(us);
}

LocalDateTime LocalDateTime::fromDateTime(const QDateTime &dateTime)
{
    const qint64 ms = dateTime.toMSecsSinceEpoch();
    // Instants too far out are clamped to the qint64 end on the side of ms's sign, rather than
    // failing.
    return LocalDateTime(toMicros(ms).value_or(ms < 0 ? std::numeric_limits<qint64>::min()
                                                      : std::numeric_limits<qint64>::max()));
}

std::optional<LocalDateTime> LocalDateTime::parse(const QString &text)
{
    // Captures: 1 to 3 are year, month and day; 4 to 6 are hour, minute and second; 7 is the
    // fraction; 8 is "Z"; 9 is the offset sign; 10 and 11 are the offset hours and minutes. The
    // time part is optional, so a bare date matches with every time capture empty.
    static const QRegularExpression pattern(
        uR"(^\s*([+-]?\d{4,6})-(\d{2})-(\d{2})(?:[Tt ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?\s*(?:([Zz])|([+-])(\d{2})(?::?(\d{2}))?)?)?\s*$)"_s);
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;

    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Empty captures convert to 0, so a bare date is midnight and missing seconds are 0.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    // Digits beyond the microsecond are dropped.
    const QString fraction = QString(m.captured(7) + u"000000"_s).left(6);
    // Example: fraction "5" is padded to "500000" and read as 500000 µs, while "1234567" is cut to
    // "123456".
    const qint64 micros = fraction.toLongLong();

    QDateTime dateTime;
    if (!m.captured(8).isEmpty()) {
        dateTime = QDateTime(date, time, Qt::UTC);
    } else if (!m.captured(9).isEmpty()) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.captured(11).toInt();
        // The pattern accepts any two digits, so out-of-range offsets such as +25 are refused
        // here.
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        const int sign = m.captured(9) == u"-"_s ? -1 : 1;
        // The offset is in seconds east of UTC: "-05:30" gives -19800, and "+05" gives 18000
        // because an empty minutes capture reads as 0.
        dateTime = QDateTime(date, time, QTimeZone(sign * (hours * 3600 + minutes * 60)));
    } else {
        dateTime = QDateTime(date, time, Qt::LocalTime);
    }
    if (!dateTime.isValid())
        return std::nullopt;
    // The QTime above carries no milliseconds, so the whole sub-second part comes from micros.
    const std::optional<qint64> us = toMicros(dateTime.toMSecsSinceEpoch(), micros);
    if (!us)
        return std::nullopt;
    return LocalDateTime(*us);
}

QDateTime LocalDateTime::toDateTime() const
{
    // Floor division keeps a pre-epoch instant in its own millisecond: -1500 µs maps to -2 ms, not
    // to -1.
    return QDateTime::fromMSecsSinceEpoch(floorDiv(m_us, 1000), Qt::LocalTime);
}

QString LocalDateTime::toText() const
{
    const qint64 ms = floorDiv(m_us, 1000);
    // Example: m_us = 1500 gives ms = 1 and micros = 500, so the text ends in ".001500". With m_us
    // = 1000, micros is 0 and the text ends in ".001".
    const qint64 micros = m_us - ms * 1000;
    QString out = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s);
    if (micros != 0)
        out += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return out;
}
