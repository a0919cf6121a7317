/*
 * Implements the shared readers that pull typed members out of a JSON object, given as a Json
 * value or a JsonView, and the writers for nullable members. Every reader goes through member(),
 * which rejects a non-object with DecodeError and treats a null member as missing. The typed
 * readers then check the JSON type and throw a DecodeError naming the key, the type found and the
 * type expected. The embedded readers parse JSON carried inside a text member, and the comma
 * readers split joined text.
 */
#include "core/models/json_read.h"

#include <cmath>
#include <limits>

namespace jsonread {

namespace {

// Builds messages such as "member 'age' is string, expected integer"; being noreturn, it lets
// callers skip a return after the call.
[[noreturn]] void wrongType(std::string_view key, const char *expected, JsonView value)
{
    throw DecodeError("member '" + std::string(key) + "' is " + value.type_name() + ", expected " + expected);
}

// A member's text; found once, as a member's lookup walks the whole object.
QString textOf(std::string_view key, JsonView value)
{
    if (!value.is_string())
        wrongType(key, "text", value);
    return toQString(value.string());
}

} // namespace

QString toQString(std::string_view s)
{
    // The length is passed explicitly, so embedded NUL bytes are kept rather than ending the text.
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

std::optional<JsonView> member(JsonView obj, std::string_view key)
{
    if (!obj.is_object())
        throw DecodeError(std::string("expected a JSON object, got ") + obj.type_name());
    std::optional<JsonView> found = obj.find(key);
    if (found && found->is_null())
        return std::nullopt;
    return found;
}

QString text(JsonView obj, std::string_view key, const QString &fallback)
{
    const std::optional<JsonView> v = member(obj, key);
    return v ? textOf(key, *v) : fallback;
}

std::optional<QString> optionalText(JsonView obj, std::string_view key)
{
    const std::optional<JsonView> v = member(obj, key);
    if (!v)
        return std::nullopt;
    return textOf(key, *v);
}

QString requiredText(JsonView obj, std::string_view key)
{
    const std::optional<JsonView> v = member(obj, key);
    if (!v)
        throw DecodeError("required member '" + std::string(key) + "' is missing");
    return textOf(key, *v);
}

QString firstText(JsonView obj, std::initializer_list<std::string_view> keys)
{
    for (const std::string_view key : keys) {
        // The first present key decides even when its value is not text: with keys {a, b} and
        // {"a": 5, "b": "x"} this throws rather than returning "x".
        if (const std::optional<JsonView> v = member(obj, key))
            return textOf(key, *v);
    }
    return {};
}

bool flag(JsonView obj, std::string_view key)
{
    const std::optional<JsonView> v = member(obj, key);
    if (!v)
        return false;
    // Only 1 or 1.0 is true; 0, 2, the JSON boolean true and the text "1" all give false.
    if (v->is_number_integer())
        return v->get<qint64>() == 1;
    if (v->is_number_float())
        return v->get<double>() == 1.0;
    return false;
}

std::optional<bool> optionalBool(JsonView obj, std::string_view key)
{
    const std::optional<JsonView> v = member(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        wrongType(key, "boolean", *v);
    return v->get<bool>();
}

qint64 integer(JsonView obj, std::string_view key, qint64 fallback)
{
    return optionalInteger(obj, key).value_or(fallback);
}

std::optional<qint64> optionalInteger(JsonView obj, std::string_view key)
{
    const std::optional<JsonView> v = member(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number_integer())
        wrongType(key, "integer", *v);
    // A value above the signed maximum, such as 9223372036854775808, cannot be held as qint64, so
    // it fails as not a 64-bit integer.
    if (v->is_number_unsigned() && v->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        wrongType(key, "64-bit integer", *v);
    return v->get<qint64>();
}

qint64 requiredInteger(JsonView obj, std::string_view key)
{
    // Reuses optionalInteger's type and range checks; only a missing or null member reaches the
    // 'missing' error.
    const auto v = optionalInteger(obj, key);
    if (!v)
        throw DecodeError("required member '" + std::string(key) + "' is missing");
    return *v;
}

double real(JsonView obj, std::string_view key, double fallback)
{
    return optionalReal(obj, key).value_or(fallback);
}

std::optional<double> optionalReal(JsonView obj, std::string_view key)
{
    const std::optional<JsonView> v = member(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number())
        wrongType(key, "number", *v);
    // Integers are converted to double as well, so those beyond 2^53 may lose precision.
    return v->get<double>();
}

const Json &requiredObject(const Json &obj, std::string_view key)
{
    // The view pass does the validation; the second lookup then returns a reference into obj
    // itself, which a JsonView cannot provide.
    requiredObject(JsonView(obj), key); // the checks, and their errors
    return *member(obj, key);
}

JsonView requiredObject(JsonView obj, std::string_view key)
{
    const std::optional<JsonView> v = member(obj, key);
    if (!v)
        throw DecodeError("required member '" + std::string(key) + "' is missing");
    if (!v->is_object())
        wrongType(key, "object", *v);
    return *v;
}

double lenientReal(JsonView obj, std::string_view key, double fallback)
{
    const std::optional<JsonView> v = member(obj, key);
    if (!v)
        return fallback;
    double value = fallback;
    if (v->is_number()) {
        value = v->get<double>();
    } else if (v->is_string()) {
        bool ok = false;
        value = toQString(v->string()).trimmed().toDouble(&ok);
        if (!ok)
            return fallback;
    } else {
        return fallback;
    }
    // "inf" and "nan" texts parse, but no amount is infinite and JSON cannot carry them.
    return std::isfinite(value) ? value : fallback;
}

std::optional<Json> embeddedJson(JsonView obj, std::string_view key)
{
    const std::optional<JsonView> v = member(obj, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongType(key, "JSON text", *v);
    const std::string_view raw = v->string();
    // A text of only blanks counts as absent, as "" does, so embeddedObject gives {} for it.
    if (raw.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return std::nullopt;
    // Parsed without exceptions; a failure shows up as a discarded value.
    Json parsed = Json::parse(raw, nullptr, false);
    if (parsed.is_discarded())
        throw DecodeError("member '" + std::string(key) + "' does not hold valid JSON");
    return parsed;
}

QStringList requiredEmbeddedTextList(JsonView obj, std::string_view key)
{
    // The presence check comes first, so a missing member gets the 'missing' error while a blank
    // text falls to 'does not hold a JSON list'.
    if (!member(obj, key))
        throw DecodeError("required member '" + std::string(key) + "' is missing");
    const std::optional<Json> parsed = embeddedJson(obj, key);
    if (!parsed)
        throw DecodeError("member '" + std::string(key) + "' does not hold a JSON list");
    QStringList out;
    if (parsed->is_null())
        return out;
    if (!parsed->is_array())
        throw DecodeError("member '" + std::string(key) + "' does not hold a JSON list");
    out.reserve(static_cast<qsizetype>(parsed->size()));
    for (const Json &element : *parsed)
        out.append(textForm(element));
    return out;
}

Json embeddedObject(JsonView obj, std::string_view key)
{
    std::optional<Json> parsed = embeddedJson(obj, key);
    if (!parsed)
        return Json::object();
    if (!parsed->is_object())
        throw DecodeError("member '" + std::string(key) + "' does not hold a JSON object");
    return std::move(*parsed);
}

QString textForm(JsonView value)
{
    if (value.is_string())
        return toQString(value.string());
    return toQString(value.dump());
}

QStringList commaSeparated(JsonView obj, std::string_view key)
{
    const QString joined = text(obj, key);
    if (joined.isEmpty())
        return {};
    // Nothing is trimmed and empty pieces are kept: "a,,b " gives "a", "" and "b ".
    return joined.split(u',');
}

QList<int> commaSeparatedIntegers(JsonView obj, std::string_view key)
{
    QList<int> out;
    const QStringList pieces = commaSeparated(obj, key);
    out.reserve(pieces.size());
    for (const QString &piece : pieces) {
        bool ok = false;
        // toInt reads into int, so a piece beyond 32 bits fails and throws as a non-integer would.
        const int value = piece.trimmed().toInt(&ok);
        if (!ok)
            throw DecodeError("member '" + std::string(key) + "' holds '" + toStd(piece)
                              + "', not an integer");
        out.append(value);
    }
    return out;
}

} // namespace jsonread

namespace jsonwrite {

Json nullableText(const std::optional<QString> &s)
{
    return s ? Json(jsonread::toStd(*s)) : Json(nullptr);
}

Json nullableBool(const std::optional<bool> &b)
{
    return b ? Json(*b) : Json(nullptr);
}

QString joinIntegers(const QList<int> &values)
{
    QString out;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += u',';
        out += QString::number(values[i]);
    }
    return out;
}

} // namespace jsonwrite
