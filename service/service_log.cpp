/*
 * Escapes control bytes out of log text and writes whole lines to stderr under one mutex.
 */
#include "service_log.h"

#include <cstdio>
#include <mutex>

namespace qnservice {

std::string escapedForLog(std::string_view text, std::size_t maxBytes)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(std::min(text.size(), maxBytes));
    // The cut applies to input, so escaping can make the output up to four times maxBytes: a
    // newline, 0x0a, becomes the four characters \x0a.
    for (const char c : text.substr(0, maxBytes)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

void logLine(std::string_view line)
{
    static std::mutex mutex;
    std::string text = escapedForLog(line, 4096);
    text += '\n';
    const std::lock_guard lock(mutex);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace qnservice
