/*
 * Builds, combines and prints quiz numbers that stay exact integers until a real operand or an
 * overflow turns them into doubles. fromJson maps JSON numbers onto the two kinds, and each
 * compound operator chooses integer or real arithmetic per call. toText formats by kind, so an
 * integral real still shows its decimal point.
 */
#include "quiz_number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

QuizNumber QuizNumber::integer(qint64 value)
{
    QuizNumber n;
    n.m_integer = value;
    return n;
}

QuizNumber QuizNumber::real(double value)
{
    QuizNumber n;
    n.m_isReal = true;
    n.m_real = value;
    return n;
}

QuizNumber QuizNumber::fromJson(const nlohmann::ordered_json &value)
{
    // Integers that fit qint64, signed or unsigned, stay integers; a larger unsigned one, such as
    // 2^63, becomes a real.
    if (value.is_number_integer()) {
        // An unsigned value beyond qint64 cannot be a mark; keep it as a real rather than wrap.
        if (value.is_number_unsigned() && value.get<quint64>() > static_cast<quint64>(std::numeric_limits<qint64>::max()))
            return real(value.get<double>());
        return integer(value.get<qint64>());
    }
    if (value.is_number_float())
        return real(value.get<double>());
    // Strings, booleans, null and anything else that is not a number fall through to the default
    // integer 0.
    return {};
}

QuizNumber &QuizNumber::operator+=(const QuizNumber &other)
{
    qint64 sum = 0;
    // The builtin reports overflow instead of wrapping, so qint64 max plus 1 switches to real
    // arithmetic on doubles.
    if (!m_isReal && !other.m_isReal && !__builtin_add_overflow(m_integer, other.m_integer, &sum)) {
        m_integer = sum;
    } else {
        m_real = toDouble() + other.toDouble();
        m_isReal = true;
    }
    return *this;
}

QuizNumber &QuizNumber::operator-=(const QuizNumber &other)
{
    qint64 difference = 0;
    if (!m_isReal && !other.m_isReal && !__builtin_sub_overflow(m_integer, other.m_integer, &difference)) {
        m_integer = difference;
    } else {
        m_real = toDouble() - other.toDouble();
        m_isReal = true;
    }
    return *this;
}

QString QuizNumber::toText() const
{
    if (!m_isReal)
        return QString::number(m_integer);
    if (std::isnan(m_real))
        return QStringLiteral("NaN");
    if (std::isinf(m_real))
        return m_real > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");

    std::array<char, 64> buffer {};
    // The shortest round-trip form; plain digits while that stays readable,
    // exponent form for very large or very small magnitudes.
    const double magnitude = std::fabs(m_real);
    // Example: 2.0 prints in fixed form as 2 and gets .0 appended, while 1e22 and 1e-7 use the
    // shortest form, which carries an exponent.
    const bool plain = magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < 1e21);
    const auto result = plain ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), m_real, std::chars_format::fixed)
                              : std::to_chars(buffer.data(), buffer.data() + buffer.size(), m_real);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    if (plain && !text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}
