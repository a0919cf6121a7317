#pragma once

// A JSON request body as received: the parsed value, refused with 400 when it
// is not JSON or nests deeper than maxJsonDepth (deeper values would exhaust
// the stack wherever they are copied or written out again), plus the exact
// text of each top-level member, so that JSON-text columns keep what the
// client sent instead of a re-serialisation.

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <string_view>

namespace qnservice {

using Json = nlohmann::ordered_json;

inline constexpr std::size_t maxJsonDepth = 64;

// An object keeps its members in a vector of pairs whose keys are const, so
// growing it copies every member, nested values included. Objects built one
// member at a time make their room first.
inline void reserveMembers(Json &object, std::size_t members)
{
    object.get_ref<Json::object_t &>().reserve(members);
}

// The implicit move is noexcept; the check follows the member map's branch
// for allocators that differ, which std::allocator never takes.
// NOLINTNEXTLINE(bugprone-exception-escape)
class JsonInput
{
public:
    // Throws ApiError(400).
    static JsonInput parse(std::string text);
    // A value made by the service itself; members' texts are their serialisation.
    static JsonInput fromValue(Json value);

    const Json &value() const { return m_value; }
    // The text of a top-level member's value as it arrived; empty when absent.
    std::string_view memberText(const std::string &name) const;

private:
    Json m_value;
    std::string m_text;
    std::map<std::string, std::pair<std::size_t, std::size_t>, std::less<>> m_members; // offset, length
};

} // namespace qnservice
