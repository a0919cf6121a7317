/*
 * Implements JsonView over two backings: a Json value it points to (m_tree), or an element of a
 * parsed simdjson document packed as raw bytes (m_parsed). Each query checks m_tree first;
 * otherwise it unpacks the element and answers from its type tag, matching Json where the
 * libraries differ on unsigned integers, repeated keys and counts. Iteration likewise holds either
 * an index into a Json array or a packed simdjson array iterator. toJson rebuilds a Json value
 * from a parsed element, and a parsed-backed view owns nothing, so its document must outlive it.
 */
#include "core/models/json_view.h"

#include <bit>
#include <simdjson.h>

namespace dom = simdjson::dom;

namespace {

// The parser's element and array iterator are each a document pointer and a
// tape index, trivially copied; the view carries them as bytes (see
// JsonView::Handle).
template<typename Parsed, typename Handle>
Parsed unpack(const Handle &handle)
{
    // Stops the build if the parser's type and Handle differ in size; bit_cast also needs both to
    // be trivially copyable.
    static_assert(sizeof(Parsed) == sizeof(Handle), "JsonView::Handle must be resized to the parser's");
    return std::bit_cast<Parsed>(handle);
}

template<typename Handle, typename Parsed>
Handle pack(const Parsed &parsed)
{
    static_assert(sizeof(Parsed) == sizeof(Handle), "JsonView::Handle must be resized to the parser's");
    return std::bit_cast<Handle>(parsed);
}

// The parser keeps a container's count in 24 bits; this one means "at least".
constexpr std::size_t kSaturatedCount = 0xFFFFFF;

template<typename Container>
std::size_t countOf(const Container &container)
{
    // Below the saturated value the stored count is exact; at it the elements are walked, so an
    // array of 20,000,000 items is counted one by one.
    const std::size_t stored = container.size();
    if (stored < kSaturatedCount)
        return stored;
    std::size_t count = 0;
    for (auto it = container.begin(); it != container.end(); ++it)
        ++count;
    return count;
}

// A number as T, whatever its kind, converted as Json::get converts (a plain cast).
template<typename T>
T numberAs(const dom::element &value)
{
    // value_unsafe skips the error check; for INT64 and UINT64 the switch has already matched the
    // kind, and a double such as 2.7 read as qint64 truncates to 2.
    switch (value.type()) {
    case dom::element_type::INT64:
        return static_cast<T>(value.get_int64().value_unsafe());
    case dom::element_type::UINT64:
        return static_cast<T>(value.get_uint64().value_unsafe());
    default:
        return static_cast<T>(value.get_double().value_unsafe());
    }
}

} // namespace

JsonView JsonView::of(const dom::element &value)
{
    return JsonView(pack<Handle>(value));
}

dom::element JsonView::element() const
{
    return unpack<dom::element>(m_parsed);
}

bool JsonView::is_null() const
{
    return m_tree ? m_tree->is_null() : element().type() == dom::element_type::NULL_VALUE;
}

bool JsonView::is_object() const
{
    return m_tree ? m_tree->is_object() : element().type() == dom::element_type::OBJECT;
}

bool JsonView::is_array() const
{
    return m_tree ? m_tree->is_array() : element().type() == dom::element_type::ARRAY;
}

bool JsonView::is_string() const
{
    return m_tree ? m_tree->is_string() : element().type() == dom::element_type::STRING;
}

bool JsonView::is_boolean() const
{
    return m_tree ? m_tree->is_boolean() : element().type() == dom::element_type::BOOL;
}

bool JsonView::is_number() const
{
    return m_tree ? m_tree->is_number() : element().is_number();
}

bool JsonView::is_number_integer() const
{
    // The parser keeps an integer literal as an integer when it fits 64 bits,
    // as Json does; one with a fraction or exponent is a double.
    if (m_tree)
        return m_tree->is_number_integer();
    const dom::element_type type = element().type();
    return type == dom::element_type::INT64 || type == dom::element_type::UINT64;
}

bool JsonView::is_number_unsigned() const
{
    if (m_tree)
        return m_tree->is_number_unsigned();
    // The parser calls an integer unsigned only beyond the signed range; Json
    // calls every non-negative one so.
    const dom::element value = element();
    switch (value.type()) {
    case dom::element_type::UINT64:
        return true;
    case dom::element_type::INT64:
        // A 5 stored as INT64 therefore counts as unsigned, while -5 does not.
        return value.get_int64().value_unsafe() >= 0;
    default:
        return false;
    }
}

bool JsonView::is_number_float() const
{
    return m_tree ? m_tree->is_number_float() : element().type() == dom::element_type::DOUBLE;
}

const char *JsonView::type_name() const
{
    if (m_tree)
        return m_tree->type_name();
    // The names follow Json's type_name, so DecodeError messages read alike on both backings; the
    // last return is reached only for a tag outside the listed kinds.
    switch (element().type()) {
    case dom::element_type::NULL_VALUE:
        return "null";
    case dom::element_type::BOOL:
        return "boolean";
    case dom::element_type::OBJECT:
        return "object";
    case dom::element_type::ARRAY:
        return "array";
    case dom::element_type::STRING:
        return "string";
    case dom::element_type::INT64:
    case dom::element_type::UINT64:
    case dom::element_type::DOUBLE:
        return "number";
    }
    return "null";
}

template<>
qint64 JsonView::get<qint64>() const
{
    return m_tree ? m_tree->get<qint64>() : numberAs<qint64>(element());
}

template<>
quint64 JsonView::get<quint64>() const
{
    return m_tree ? m_tree->get<quint64>() : numberAs<quint64>(element());
}

template<>
double JsonView::get<double>() const
{
    // The parser's reading converts integers too.
    return m_tree ? m_tree->get<double>() : element().get_double().value_unsafe();
}

template<>
bool JsonView::get<bool>() const
{
    return m_tree ? m_tree->get<bool>() : element().get_bool().value_unsafe();
}

template<>
std::string JsonView::get<std::string>() const
{
    return std::string(string());
}

std::string_view JsonView::string() const
{
    // Returns a view into the backing's own storage, valid only while the Json value or the parsed
    // document lives.
    if (m_tree)
        return m_tree->get_ref<const std::string &>();
    return element().get_string().value_unsafe();
}

std::optional<JsonView> JsonView::find(std::string_view key) const
{
    if (m_tree) {
        const auto it = m_tree->find(key);
        if (it == m_tree->end())
            return std::nullopt;
        return JsonView(*it);
    }
    // Json keeps the last of repeated keys; so does this, where the parser's
    // own lookup would give the first.
    const dom::object object = element().get_object().value_unsafe();
    const auto end = object.end();
    auto found = end;
    // Scans every member rather than stopping at the first match, so {"a":1,"a":2} finds 2, and
    // each lookup costs a pass over the whole object.
    for (auto it = object.begin(); it != end; ++it) {
        if (it.key_equals(key))
            found = it;
    }
    if (found == end)
        return std::nullopt;
    return JsonView::of(found.value());
}

std::size_t JsonView::size() const
{
    if (m_tree)
        return m_tree->size();
    const dom::element value = element();
    switch (value.type()) {
    case dom::element_type::ARRAY:
        return countOf(value.get_array().value_unsafe());
    case dom::element_type::OBJECT:
        return countOf(value.get_object().value_unsafe());
    // Matches Json's size: null is 0 and any scalar is 1.
    case dom::element_type::NULL_VALUE:
        return 0;
    default:
        return 1;
    }
}

JsonView::const_iterator JsonView::begin() const
{
    const_iterator it;
    if (m_tree) {
        // A non-array leaves the default iterator, and end() does the same for it.
        it.m_tree = m_tree->is_array() ? m_tree : nullptr;
    } else if (const dom::element value = element(); value.type() == dom::element_type::ARRAY) {
        // Packs the parser's array iterator; each dereference wraps the current element as a new
        // view.
        it.m_parsed = pack<Handle>(value.get_array().value_unsafe().begin());
    }
    return it;
}

JsonView::const_iterator JsonView::end() const
{
    const_iterator it;
    if (m_tree) {
        if (m_tree->is_array()) {
            it.m_tree = m_tree;
            // One past the last index: 3 for a three-element array.
            it.m_index = m_tree->size();
        }
    } else if (const dom::element value = element(); value.type() == dom::element_type::ARRAY) {
        it.m_parsed = pack<Handle>(value.get_array().value_unsafe().end());
    }
    return it;
}

JsonView JsonView::const_iterator::operator*() const
{
    if (m_tree)
        return JsonView((*m_tree)[m_index]);
    return JsonView::of(*unpack<dom::array::iterator>(m_parsed));
}

JsonView::const_iterator &JsonView::const_iterator::operator++()
{
    if (m_tree) {
        ++m_index;
    } else {
        // The handle is plain bytes, so the iterator is unpacked, advanced and packed again.
        auto position = unpack<dom::array::iterator>(m_parsed);
        ++position;
        m_parsed = pack<Handle>(position);
    }
    return *this;
}

Json JsonView::toJson() const
{
    // A Json-backed view returns a full copy of the value it points to.
    if (m_tree)
        return *m_tree;
    const dom::element value = element();
    switch (value.type()) {
    case dom::element_type::NULL_VALUE:
        return Json(nullptr);
    case dom::element_type::BOOL:
        return Json(value.get_bool().value_unsafe());
    case dom::element_type::STRING:
        return Json(std::string(string()));
    case dom::element_type::INT64:
        // A non-negative integer is unsigned in Json.
        if (is_number_unsigned())
            return Json(get<quint64>());
        return Json(get<qint64>());
    case dom::element_type::UINT64:
        return Json(get<quint64>());
    case dom::element_type::DOUBLE:
        return Json(get<double>());
    case dom::element_type::ARRAY: {
        Json out = Json::array();
        // Each item converts recursively, so the whole subtree is copied into new Json values.
        for (const JsonView item : *this)
            out.push_back(item.toJson());
        return out;
    }
    case dom::element_type::OBJECT: {
        // Assigned in document order: a repeated key keeps its first place and
        // its last value, as Json's own parser does.
        Json out = Json::object();
        const dom::object object = value.get_object().value_unsafe();
        for (auto it = object.begin(); it != object.end(); ++it)
            out[std::string(it.key())] = JsonView::of(it.value()).toJson();
        return out;
    }
    }
    // Reached only for a tag outside the switch; such a value becomes null.
    return Json(nullptr);
}

std::string JsonView::dump() const
{
    // Both backings dump through Json, so the text has the same form for either; for a parsed
    // element that means building the whole Json copy first.
    return m_tree ? m_tree->dump() : toJson().dump();
}
