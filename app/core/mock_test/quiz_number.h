#pragma once

// A score or a negative mark: an integer until a real number enters it.
//
// The saved result text depends on which it is ("3" for the integer, "3.0"
// for the real), so the kind is kept alongside the value.

#include <QString>

#include <nlohmann/json.hpp>

class QuizNumber
{
public:
    QuizNumber() = default;
    static QuizNumber integer(qint64 value);
    static QuizNumber real(double value);
    // A JSON number keeps its kind; anything else (missing, null, text) is the integer 0.
    static QuizNumber fromJson(const nlohmann::ordered_json &value);

    bool isInteger() const { return !m_isReal; }
    double toDouble() const { return m_isReal ? m_real : static_cast<double>(m_integer); }

    // Integer arithmetic while both sides are integers and the result fits;
    // real arithmetic otherwise.
    QuizNumber &operator+=(const QuizNumber &other);
    QuizNumber &operator-=(const QuizNumber &other);

    // The shortest decimal form that reads back as the same number: 3, 2.5,
    // -0.5; a real keeps its decimal point even when integral (2.0).
    QString toText() const;

    friend bool operator==(const QuizNumber &a, const QuizNumber &b)
    {
        return a.m_isReal == b.m_isReal && (a.m_isReal ? a.m_real == b.m_real : a.m_integer == b.m_integer);
    }

private:
    bool m_isReal = false;
    qint64 m_integer = 0;
    double m_real = 0.0;
};
