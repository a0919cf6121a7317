#pragma once

// The one shape of an operation that can fail: either its value or a short
// message saying why not. Replaces empty-string-on-success returns and error
// out-parameters, so a caller cannot read a value that is not there without
// first asking.
//
//   Result<QString> r = Result<QString>::failure(u"no file"_s);
//   if (!r) log(r.error()); else use(r.value());

#include <QString>

#include <utility>
#include <variant>

struct ResultError
{
    QString message;
};

template<typename T>
class [[nodiscard]] Result
{
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(ResultError error) : m_state(std::in_place_index<1>, std::move(error)) {}

    static Result success(T value) { return Result(std::move(value)); }
    static Result failure(QString message) { return Result(ResultError{std::move(message)}); }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }

    // Empty when ok().
    QString error() const { return ok() ? QString() : std::get<1>(m_state).message; }

private:
    std::variant<T, ResultError> m_state;
};

template<>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(ResultError error) : m_error(std::move(error.message)), m_failed(true) {}

    static Result success() { return Result(); }
    static Result failure(QString message) { return Result(ResultError{std::move(message)}); }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    QString error() const { return m_error; }

private:
    QString m_error;
    bool m_failed = false;
};
