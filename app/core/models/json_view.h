#pragma once

// A read-only view of one JSON value, in either of the two trees the
// application holds: a Json built in memory, or the tree the reply parser
// built from a service's answer (see JsonDocument). Decoders read through it
// so that a page of records is decoded straight from the reply's tree, with no
// second copy of the page.
//
// The view mirrors the few Json queries decoders use, with the same meaning
// (a non-negative integer is "unsigned", type names as Json gives them), so a
// decoder reads the same way from either tree. A view is only valid while its
// tree lives.

#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

using Json = nlohmann::ordered_json;

namespace simdjson::dom {
class element;
} // namespace simdjson::dom

class JsonView
{
    // A position in the reply parser's tree (an element, or an array
    // iterator), held as plain bytes: this header is included by every
    // decoder, and the parser's own header is large. json_view.cpp checks
    // that both kinds fit.
    struct Handle
    {
        alignas(8) std::array<std::byte, 16> bytes{};
        bool operator==(const Handle &) const = default;
    };

public:
    // Implicit: every decoder that takes a view also takes a Json.
    JsonView(const Json &json) : m_tree(&json) {} // NOLINT(google-explicit-constructor)
    // A value of the reply parser's tree.
    static JsonView of(const simdjson::dom::element &value);

    bool is_null() const;
    bool is_object() const;
    bool is_array() const;
    bool is_string() const;
    bool is_boolean() const;
    bool is_number() const;
    bool is_number_integer() const;
    bool is_number_unsigned() const;
    bool is_number_float() const;
    // "null", "object", "array", "string", "boolean" or "number".
    const char *type_name() const;

    // The value as T, for the kinds Json::get<T> reads; the caller checks the kind first.
    template<typename T>
    T get() const;
    // The text of a string; the caller checks is_string() first.
    std::string_view string() const;

    // The member under key of an object (the last one if the key repeats, as
    // Json keeps it); absent when missing. Not for non-objects.
    std::optional<JsonView> find(std::string_view key) const;

    // Elements of an array, or members of an object (in the reply parser's
    // tree, each repeat of a key counts).
    std::size_t size() const;

    // Iteration over an array's elements, in document order, each step in
    // constant time; a value that is not an array has none.
    class const_iterator
    {
    public:
        JsonView operator*() const;
        const_iterator &operator++();
        bool operator==(const const_iterator &other) const = default;

    private:
        friend class JsonView;
        // A Json array and an index into it, or a position in the parser's tree.
        const Json *m_tree = nullptr;
        std::size_t m_index = 0;
        Handle m_parsed;
    };
    const_iterator begin() const;
    const_iterator end() const;

    // A copy of the value as a Json, for the rare reads that need one whole.
    Json toJson() const;
    // The value's compact JSON text, as Json::dump() writes it.
    std::string dump() const;

private:
    JsonView(Handle parsed) : m_parsed(parsed) {}

    simdjson::dom::element element() const;

    const Json *m_tree = nullptr;
    Handle m_parsed;
};

template<>
qint64 JsonView::get<qint64>() const;
template<>
quint64 JsonView::get<quint64>() const;
template<>
double JsonView::get<double>() const;
template<>
bool JsonView::get<bool>() const;
template<>
std::string JsonView::get<std::string>() const;
