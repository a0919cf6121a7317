#pragma once

// The process-wide log. A development build writes lines to the console; the
// delivered build (QUENLO_DELIVERED defined) writes nothing. Callers never pass
// a password, a header value, request parameters or a request body.

#include <QString>

#include <functional>

enum class LogLevel { Debug, Info, Warning, Error };

class Log
{
public:
    using Sink = std::function<void(LogLevel, const QString &)>;

    static void debug(const QString &line) { write(LogLevel::Debug, line); }
    static void info(const QString &line) { write(LogLevel::Info, line); }
    static void warning(const QString &line) { write(LogLevel::Warning, line); }
    static void error(const QString &line) { write(LogLevel::Error, line); }

    static void write(LogLevel level, const QString &line);

    // Whether lines without a sink reach the console (stderr, with time and level).
#ifdef QUENLO_DELIVERED
    static constexpr bool kWritesToConsole = false;
#else
    static constexpr bool kWritesToConsole = true;
#endif

    // Replaces where lines go (tests capture them), in every build; an empty
    // sink restores the default.
    static void setSink(Sink sink);
};
