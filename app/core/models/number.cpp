/*
 * Implements the conversions and arithmetic of Number, which holds either a qint64 or a double,
 * chosen by m_isReal. Integer work stays exact while it fits. Addition and subtraction switch to a
 * double result on overflow or when either side is real. fromMember keeps a JSON integer as an
 * integer whenever it fits in qint64.
 */
#include "core/models/number.h"

#include <QtNumeric>

#include <charconv>
#include <cmath>
#include <limits>

qint64 Number::toInteger() const
{
    if (!m_isReal)
        return m_integer;
    // NaN and the infinities have no integer value, so they read as 0.
    if (!std::isfinite(m_real))
        return 0;
    // 9.2233720368547758e18 is 2^63 as a double, and casting a real at or past it is undefined, so
    // it clamps to the limit: 1e19 gives the qint64 maximum. -2^63 itself is the exact minimum.
    if (m_real >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (m_real <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(m_real);
}

QString Number::toText() const
{
    if (!m_isReal)
        return QString::number(m_integer);
    if (std::isnan(m_real))
        return QStringLiteral("NaN");
    if (std::isinf(m_real))
        return m_real > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, m_real);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // Shortest form prints a whole real 2.0 as "2", so ".0" is appended to keep it visibly real.
    // An exponent form such as "1e+100" is left as it is.
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

Number Number::fromMember(JsonView obj, std::string_view key, Number fallback)
{
    const std::optional<JsonView> v = jsonread::member(obj, key);
    if (!v)
        return fallback;
    // An unsigned value above qint64's maximum would not fit get<qint64>, so it falls through and
    // is read as a double instead.
    if (v->is_number_integer()
        && !(v->is_number_unsigned() && v->get<quint64>() > quint64(std::numeric_limits<qint64>::max())))
        return Number(v->get<qint64>());
    if (v->is_number())
        return Number(v->get<double>());
    throw DecodeError("member '" + std::string(key) + "' is " + v->type_name() + ", expected number");
}

Number operator+(const Number &a, const Number &b)
{
    qint64 sum = 0;
    // On overflow the sum is taken in doubles instead of wrapping, so the qint64 maximum plus 1
    // gives about 9.22e18 as a real.
    if (a.isInteger() && b.isInteger() && !qAddOverflow(a.m_integer, b.m_integer, &sum))
        return Number(sum);
    return Number(a.toDouble() + b.toDouble());
}

Number operator-(const Number &a, const Number &b)
{
    qint64 difference = 0;
    if (a.isInteger() && b.isInteger() && !qSubOverflow(a.m_integer, b.m_integer, &difference))
        return Number(difference);
    return Number(a.toDouble() - b.toDouble());
}

bool operator==(const Number &a, const Number &b)
{
    if (a.isInteger() && b.isInteger())
        return a.m_integer == b.m_integer;
    // A mixed pair compares as doubles, so 2 equals 2.0.
    return a.toDouble() == b.toDouble();
}
