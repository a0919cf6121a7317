/*
 * Turns a request body into a parsed JSON value plus the exact source text of each top-level
 * member. parse first runs Scanner over the raw text, which refuses over-deep nesting and records
 * (offset, length) spans of the top-level object's members, then hands the same text to
 * Json::parse. fromValue builds matching spans by serialising each member of a value made
 * in-process. memberText slices m_text with these spans, so every offset refers to m_text of the
 * same object.
 */
#include "json_input.h"

#include "api_error.h"

#include <cctype>

namespace qnservice {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// One pass over the text outside strings: the nesting depth is checked before
// anything is parsed, and the spans of the top-level object's members are noted
// (only trusted once the text has parsed as JSON).
class Scanner
{
public:
    using Spans = std::map<std::string, std::pair<std::size_t, std::size_t>, std::less<>>;

    explicit Scanner(std::string_view text) : m_text(text) {}

    Spans scan()
    {
        std::size_t depth = 0;
        bool inString = false, escaped = false;
        for (std::size_t i = 0; i < m_text.size(); ++i) {
            const char c = m_text[i];
            // Inside a string only the escape flag and the closing quote matter, so brackets,
            // commas and colons in keys or values never move the depth or the state; a closing
            // quote while in a key records m_keyEnd just past it.
            if (inString) {
                if (escaped)
                    escaped = false;
                else if (c == '\\')
                    escaped = true;
                else if (c == '"') {
                    inString = false;
                    if (m_state == State::InKey) {
                        m_keyEnd = i + 1;
                        m_state = State::AfterKey;
                    }
                }
                continue;
            }
            // The first non-space character after a member's colon starts its value, whatever its
            // type, before the switch may also raise the depth for a nested object or array.
            if (depth == 1 && m_state == State::ValueStart && !isSpace(c)) {
                m_valueBegin = i;
                m_state = State::InValue;
            }
            switch (c) {
            case '"':
                inString = true;
                if (depth == 1 && m_state == State::ExpectKey) {
                    m_keyBegin = i;
                    m_state = State::InKey;
                }
                break;
            case '{':
            case '[':
                // Checked at every open bracket, so the 400 is thrown during the scan, before
                // Json::parse ever walks an over-deep text.
                if (++depth > maxJsonDepth)
                    throw ApiError(400,
                                   "the JSON is nested more than " + std::to_string(maxJsonDepth) + " deep");
                // A top-level array enters NotObject, which no later token leaves, so its elements
                // never produce spans.
                if (depth == 1 && c != '{')
                    m_state = State::NotObject;
                break;
            case '}':
            case ']':
                if (depth == 1)
                    endValue(i);
                if (depth > 0)
                    --depth;
                break;
            case ':':
                if (depth == 1 && m_state == State::AfterKey)
                    m_state = State::ValueStart;
                break;
            case ',':
                if (depth == 1) {
                    // For {"a": [1, 2] , "b":3} the value of a starts at 6; the comma at 13 ends
                    // it, and trimming the space gives end 12 and span (6, 6), the text "[1, 2]".
                    // The value of b is ended by the final brace at 20, giving span (19, 1).
                    endValue(i);
                    if (m_state != State::NotObject)
                        m_state = State::ExpectKey;
                }
                break;
            default:
                break;
            }
        }
        return std::move(m_spans);
    }

private:
    enum class State { ExpectKey, InKey, AfterKey, ValueStart, InValue, NotObject };

    void endValue(std::size_t end)
    {
        if (m_state != State::InValue)
            return;
        while (end > m_valueBegin && isSpace(m_text[end - 1]))
            --end;
        // The key is decoded as a JSON string so that escapes in it match the parsed value's key;
        // a key that fails to decode gets no span, and a repeated key keeps the span of its last
        // occurrence.
        const Json key = Json::parse(m_text.substr(m_keyBegin, m_keyEnd - m_keyBegin), nullptr, false);
        if (key.is_string())
            m_spans[key.get<std::string>()] = {m_valueBegin, end - m_valueBegin};
        m_state = State::ExpectKey;
    }

    std::string_view m_text;
    State m_state = State::ExpectKey;
    std::size_t m_keyBegin = 0, m_keyEnd = 0, m_valueBegin = 0;
    Spans m_spans;
};

} // namespace

JsonInput JsonInput::parse(std::string text)
{
    JsonInput input;
    // The scan runs first, so a body that is too deep gets the depth error even when it is also
    // malformed; with allow_exceptions false, a parse failure yields a discarded value rather than
    // an exception.
    input.m_members = Scanner(text).scan();
    input.m_value = Json::parse(text, nullptr, false);
    if (input.m_value.is_discarded())
        throw ApiError(400, "the body is not valid JSON");
    input.m_text = std::move(text);
    return input;
}

JsonInput JsonInput::fromValue(Json value)
{
    JsonInput input;
    if (value.is_object()) {
        for (const auto &[key, member] : value.items()) {
            // Each member's span starts at the length m_text had before its serialisation was
            // appended; a non-object value leaves m_text and the member map empty, so every
            // memberText lookup returns empty.
            const std::string text = member.dump();
            input.m_members[key] = {input.m_text.size(), text.size()};
            input.m_text += text;
        }
    }
    input.m_value = std::move(value);
    return input;
}

std::string_view JsonInput::memberText(const std::string &name) const
{
    const auto it = m_members.find(name);
    if (it == m_members.end())
        return {};
    return std::string_view(m_text).substr(it->second.first, it->second.second);
}

} // namespace qnservice
