#pragma once

// A JSON number that remembers whether it is an integer or a real, so that a
// price of 100 is written back as 100 and a score stays an integer until a
// real number enters it.

#include "core/models/json_read.h"

#include <QString>

#include <optional>
#include <string_view>

class Number
{
public:
    Number() = default;
    Number(qint64 integer) : m_integer(integer) {}
    Number(int integer) : m_integer(integer) {}
    Number(double real) : m_isReal(true), m_real(real) {}

    bool isInteger() const { return !m_isReal; }
    double toDouble() const { return m_isReal ? m_real : static_cast<double>(m_integer); }
    // The integer, or the real truncated toward zero.
    qint64 toInteger() const;

    // Shortest decimal form; a real keeps a fraction even when it is whole:
    // 3, 2.5, -0.5, 2.0.
    QString toText() const;

    Json toJson() const { return m_isReal ? Json(m_real) : Json(m_integer); }
    // The member under key: fallback when missing or null; not a number fails.
    static Number fromMember(JsonView obj, std::string_view key, Number fallback);

    friend Number operator+(const Number &a, const Number &b);
    friend Number operator-(const Number &a, const Number &b);
    Number &operator+=(const Number &other) { return *this = *this + other; }
    Number &operator-=(const Number &other) { return *this = *this - other; }
    // Numeric equality: 2 equals 2.0.
    friend bool operator==(const Number &a, const Number &b);

private:
    bool m_isReal = false;
    qint64 m_integer = 0;
    double m_real = 0.0;
};
