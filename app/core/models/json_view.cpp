#include "core/models/json_view.h"

#include <cstring>
#include <rapidjson/document.h>

bool JsonView::is_null() const
{
    return m_tree ? m_tree->is_null() : m_parsed->IsNull();
}

bool JsonView::is_object() const
{
    return m_tree ? m_tree->is_object() : m_parsed->IsObject();
}

bool JsonView::is_array() const
{
    return m_tree ? m_tree->is_array() : m_parsed->IsArray();
}

bool JsonView::is_string() const
{
    return m_tree ? m_tree->is_string() : m_parsed->IsString();
}

bool JsonView::is_boolean() const
{
    return m_tree ? m_tree->is_boolean() : m_parsed->IsBool();
}

bool JsonView::is_number() const
{
    return m_tree ? m_tree->is_number() : m_parsed->IsNumber();
}

bool JsonView::is_number_integer() const
{
    // The parser keeps an integer literal as an integer when it fits 64 bits,
    // as Json does; a larger one, or one with a fraction or exponent, is a double.
    return m_tree ? m_tree->is_number_integer() : m_parsed->IsNumber() && !m_parsed->IsDouble();
}

bool JsonView::is_number_unsigned() const
{
    return m_tree ? m_tree->is_number_unsigned() : m_parsed->IsUint64();
}

bool JsonView::is_number_float() const
{
    return m_tree ? m_tree->is_number_float() : m_parsed->IsDouble();
}

const char *JsonView::type_name() const
{
    if (m_tree)
        return m_tree->type_name();
    switch (m_parsed->GetType()) {
    case rapidjson::kNullType:
        return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType:
        return "boolean";
    case rapidjson::kObjectType:
        return "object";
    case rapidjson::kArrayType:
        return "array";
    case rapidjson::kStringType:
        return "string";
    case rapidjson::kNumberType:
        return "number";
    }
    return "null";
}

template<>
qint64 JsonView::get<qint64>() const
{
    if (m_tree)
        return m_tree->get<qint64>();
    if (m_parsed->IsInt64())
        return m_parsed->GetInt64();
    if (m_parsed->IsUint64())
        return static_cast<qint64>(m_parsed->GetUint64());
    return static_cast<qint64>(m_parsed->GetDouble());
}

template<>
quint64 JsonView::get<quint64>() const
{
    if (m_tree)
        return m_tree->get<quint64>();
    if (m_parsed->IsUint64())
        return m_parsed->GetUint64();
    if (m_parsed->IsInt64())
        return static_cast<quint64>(m_parsed->GetInt64());
    return static_cast<quint64>(m_parsed->GetDouble());
}

template<>
double JsonView::get<double>() const
{
    return m_tree ? m_tree->get<double>() : m_parsed->GetDouble();
}

template<>
bool JsonView::get<bool>() const
{
    return m_tree ? m_tree->get<bool>() : m_parsed->GetBool();
}

template<>
std::string JsonView::get<std::string>() const
{
    return std::string(string());
}

std::string_view JsonView::string() const
{
    if (m_tree)
        return m_tree->get_ref<const std::string &>();
    return {m_parsed->GetString(), m_parsed->GetStringLength()};
}

std::optional<JsonView> JsonView::find(std::string_view key) const
{
    if (m_tree) {
        const auto it = m_tree->find(key);
        if (it == m_tree->end())
            return std::nullopt;
        return JsonView(*it);
    }
    // Json keeps the last of repeated keys; so does this.
    const rapidjson::Value *found = nullptr;
    for (auto it = m_parsed->MemberBegin(); it != m_parsed->MemberEnd(); ++it) {
        const rapidjson::Value &name = it->name;
        if (name.GetStringLength() == key.size()
            && std::memcmp(name.GetString(), key.data(), key.size()) == 0)
            found = &it->value;
    }
    if (!found)
        return std::nullopt;
    return JsonView::of(*found);
}

std::size_t JsonView::size() const
{
    if (m_tree)
        return m_tree->size();
    if (m_parsed->IsArray())
        return m_parsed->Size();
    if (m_parsed->IsObject())
        return m_parsed->MemberCount();
    return m_parsed->IsNull() ? 0 : 1;
}

JsonView JsonView::at(std::size_t index) const
{
    if (m_tree)
        return JsonView((*m_tree)[index]);
    return JsonView::of((*m_parsed)[static_cast<rapidjson::SizeType>(index)]);
}

Json JsonView::toJson() const
{
    if (m_tree)
        return *m_tree;
    switch (m_parsed->GetType()) {
    case rapidjson::kNullType:
        return Json(nullptr);
    case rapidjson::kFalseType:
        return Json(false);
    case rapidjson::kTrueType:
        return Json(true);
    case rapidjson::kStringType:
        return Json(std::string(string()));
    case rapidjson::kNumberType:
        if (m_parsed->IsUint64())
            return Json(m_parsed->GetUint64());
        if (m_parsed->IsInt64())
            return Json(m_parsed->GetInt64());
        return Json(m_parsed->GetDouble());
    case rapidjson::kArrayType: {
        Json out = Json::array();
        for (const JsonView element : *this)
            out.push_back(element.toJson());
        return out;
    }
    case rapidjson::kObjectType: {
        Json out = Json::object();
        for (auto it = m_parsed->MemberBegin(); it != m_parsed->MemberEnd(); ++it)
            out[std::string(it->name.GetString(), it->name.GetStringLength())] =
                JsonView::of(it->value).toJson();
        return out;
    }
    }
    return Json(nullptr);
}

std::string JsonView::dump() const
{
    return m_tree ? m_tree->dump() : toJson().dump();
}
