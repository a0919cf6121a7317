/*
 * Writes a JSON value as compact text by walking it recursively, giving the same text as the
 * library's dump with bad UTF-8 replaced. Strings that need no escaping are copied between quotes
 * and integers are formatted with to_chars. Any other string, and every other kind such as
 * floating-point numbers, is handed to the library's dump one value at a time. The exported append
 * functions let callers build an answer piece by piece under the same rules.
 */
#include "answer_text.h"

#include <algorithm>
#include <charconv>

namespace qnservice {

namespace {

std::string libraryText(const Json &value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool isPlainAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes 0x20 to 0x7e other than quote and backslash need no JSON escape and are one-byte
        // UTF-8, so copying them between quotes gives exactly the library's text; e.g. abc is
        // written as "abc" directly, while a"b goes to the library.
        return byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\';
    });
}

void appendString(std::string &out, std::string_view text)
{
    if (!isPlainAscii(text)) {
        out += libraryText(Json(std::string(text)));
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

template<typename Integer>
void appendInteger(std::string &out, Integer value)
{
    // 24 bytes hold any 64-bit integer: at most 20 digits plus a sign.
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, end);
}

void append(std::string &out, const Json &value)
{
    switch (value.type()) {
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto &[name, member] : value.get_ref<const Json::object_t &>()) {
            if (!first)
                out += ',';
            first = false;
            appendString(out, name);
            out += ':';
            append(out, member);
        }
        out += '}';
        break;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json &element : value.get_ref<const Json::array_t &>()) {
            if (!first)
                out += ',';
            first = false;
            append(out, element);
        }
        out += ']';
        break;
    }
    case Json::value_t::string:
        appendString(out, value.get_ref<const std::string &>());
        break;
    case Json::value_t::number_integer:
        appendInteger(out, value.get<Json::number_integer_t>());
        break;
    case Json::value_t::number_unsigned:
        appendInteger(out, value.get<Json::number_unsigned_t>());
        break;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        break;
    case Json::value_t::null:
        out += "null";
        break;
    // Floating-point numbers and any other kind are written by the library, so their text matches
    // dump exactly.
    default:
        out += libraryText(value);
        break;
    }
}

} // namespace

std::string answerText(const Json &value)
{
    std::string out;
    out.reserve(4096);
    append(out, value);
    return out;
}

void appendAnswerString(std::string &out, std::string_view text)
{
    appendString(out, text);
}

void appendAnswerInteger(std::string &out, std::int64_t value)
{
    appendInteger(out, value);
}

void appendAnswerValue(std::string &out, const Json &value)
{
    append(out, value);
}

} // namespace qnservice
