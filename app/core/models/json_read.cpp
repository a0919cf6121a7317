#include "json_read.h"

#include <limits>

namespace jsonread {

namespace {

[[noreturn]] void wrongType(std::string_view key, const char *expected, const Json &value)
{
    throw DecodeError("member '" + std::string(key) + "' is " + value.type_name() + ", expected " + expected);
}

} // namespace

QString toQString(const std::string &s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string toStd(const QString &s)
{
    return s.toStdString();
}

const Json *member(const Json &obj, std::string_view key)
{
    if (!obj.is_object())
        throw DecodeError(std::string("expected a JSON object, got ") + obj.type_name());
    const auto it = obj.find(key);
    if (it == obj.end() || it->is_null())
        return nullptr;
    return &*it;
}

QString text(const Json &obj, std::string_view key, const QString &fallback)
{
    const Json *v = member(obj, key);
    if (!v)
        return fallback;
    if (!v->is_string())
        wrongType(key, "text", *v);
    return toQString(v->get_ref<const std::string &>());
}

std::optional<QString> optionalText(const Json &obj, std::string_view key)
{
    if (!member(obj, key))
        return std::nullopt;
    return text(obj, key);
}

QString requiredText(const Json &obj, std::string_view key)
{
    if (!member(obj, key))
        throw DecodeError("required member '" + std::string(key) + "' is missing");
    return text(obj, key);
}

bool flag(const Json &obj, std::string_view key)
{
    const Json *v = member(obj, key);
    if (!v)
        return false;
    if (v->is_number_integer())
        return v->get<qint64>() == 1;
    if (v->is_number_float())
        return v->get<double>() == 1.0;
    return false;
}

std::optional<bool> optionalBool(const Json &obj, std::string_view key)
{
    const Json *v = member(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        wrongType(key, "boolean", *v);
    return v->get<bool>();
}

qint64 integer(const Json &obj, std::string_view key, qint64 fallback)
{
    return optionalInteger(obj, key).value_or(fallback);
}

std::optional<qint64> optionalInteger(const Json &obj, std::string_view key)
{
    const Json *v = member(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number_integer())
        wrongType(key, "integer", *v);
    if (v->is_number_unsigned() && v->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        wrongType(key, "64-bit integer", *v);
    return v->get<qint64>();
}

qint64 requiredInteger(const Json &obj, std::string_view key)
{
    const auto v = optionalInteger(obj, key);
    if (!v)
        throw DecodeError("required member '" + std::string(key) + "' is missing");
    return *v;
}

double real(const Json &obj, std::string_view key, double fallback)
{
    return optionalReal(obj, key).value_or(fallback);
}

std::optional<double> optionalReal(const Json &obj, std::string_view key)
{
    const Json *v = member(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number())
        wrongType(key, "number", *v);
    return v->get<double>();
}

const Json &requiredObject(const Json &obj, std::string_view key)
{
    const Json *v = member(obj, key);
    if (!v)
        throw DecodeError("required member '" + std::string(key) + "' is missing");
    if (!v->is_object())
        wrongType(key, "object", *v);
    return *v;
}

} // namespace jsonread
