#pragma once

// The service's log on stderr: one line per call, never interleaved with
// another thread's, with control characters escaped so that nothing a client
// sent can start a line of its own.

#include <string>
#include <string_view>

namespace qnservice {

// text with bytes below 0x20 and 0x7f written as \xNN, cut to at most maxBytes of input.
std::string escapedForLog(std::string_view text, std::size_t maxBytes = 512);

// Writes line (escaped) and a newline as one write.
void logLine(std::string_view line);

} // namespace qnservice
