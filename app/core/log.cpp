/*
 * Routes every log line through write under one process-wide recursive mutex. A line goes to the
 * installed sink if there is one; otherwise it goes to stderr in a development build and is
 * dropped in a delivered build.
 */
#include "core/log.h"

#include <QDateTime>

#include <cstdio>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// Worker threads (media transfers) log too, so sink changes and writes are serialised.
std::recursive_mutex s_mutex;
// Empty at start, so lines go to the console path until setSink installs a sink.
Log::Sink s_sink;

#ifndef QUENLO_DELIVERED
QString levelName(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug:
        return u"debug"_s;
    case LogLevel::Info:
        return u"info"_s;
    case LogLevel::Warning:
        return u"warning"_s;
    case LogLevel::Error:
        return u"error"_s;
    }
    return u"log"_s;
}
#endif

// In a delivered build the body compiles away, so the line is dropped.
void writeToConsole([[maybe_unused]] LogLevel level, [[maybe_unused]] const QString &line)
{
#ifndef QUENLO_DELIVERED
    const QString text = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + u" ["_s + levelName(level)
        + u"] "_s + line + u'\n';
    const QByteArray bytes = text.toUtf8();
    // Flushed on each line, so output is not lost if the process stops abruptly.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
#endif
}

} // namespace

void Log::write(LogLevel level, const QString &line)
{
    // The lock is held while the sink runs; being recursive, it lets a sink that logs on the same
    // thread proceed without deadlock.
    std::lock_guard lock(s_mutex);
    if (s_sink)
        s_sink(level, line);
    else
        writeToConsole(level, line);
}

void Log::setSink(Sink sink)
{
    std::lock_guard lock(s_mutex);
    s_sink = std::move(sink);
}
