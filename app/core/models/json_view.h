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

#include <cstddef>
#include <optional>
#include <rapidjson/fwd.h>
#include <string>
#include <string_view>

using Json = nlohmann::ordered_json;

class JsonView
{
public:
    // Implicit: every decoder that takes a view also takes a Json.
    JsonView(const Json &json) : m_tree(&json) {} // NOLINT(google-explicit-constructor)
    // A value of the reply parser's tree.
    static JsonView of(const rapidjson::Value &value) { return JsonView(ParsedTag{}, value); }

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

    // Elements of an array, or members of an object, in document order.
    std::size_t size() const;
    // The index-th element of an array.
    JsonView at(std::size_t index) const;

    // Iteration over an array's elements.
    class const_iterator
    {
    public:
        const_iterator(const JsonView *array, std::size_t index) : m_array(array), m_index(index) {}
        JsonView operator*() const { return m_array->at(m_index); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return m_index == other.m_index; }

    private:
        const JsonView *m_array;
        std::size_t m_index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // A copy of the value as a Json, for the rare reads that need one whole.
    Json toJson() const;
    // The value's compact JSON text, as Json::dump() writes it.
    std::string dump() const;

private:
    // A tag, so that no conversion of a Json is ever weighed against this one.
    struct ParsedTag
    {
    };
    JsonView(ParsedTag, const rapidjson::Value &value) : m_parsed(&value) {}

    const Json *m_tree = nullptr;
    const rapidjson::Value *m_parsed = nullptr;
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
