#pragma once

// Shared decoding helpers for every record kind and envelope.
//
// The service's JSON is read leniently where the records allow it (a missing
// or null member takes its default) and strictly where they do not (a member
// of the wrong JSON type fails the whole decode with DecodeError, which the
// REST operations turn into their failure results).

#include "core/models/json_view.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

class DecodeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace jsonread {

QString toQString(std::string_view s);
std::string toStd(const QString &s);

// The member under key, or nothing when it is missing or null.
// Throws DecodeError when obj is not a JSON object.
const Json *member(const Json &obj, std::string_view key);
std::optional<JsonView> member(JsonView obj, std::string_view key);

// Text member: "" (or fallback) when missing or null; any other type fails.
QString text(JsonView obj, std::string_view key, const QString &fallback = {});
std::optional<QString> optionalText(JsonView obj, std::string_view key);
QString requiredText(JsonView obj, std::string_view key);
// The text of the first of keys that is present and not null; "" when none is.
QString firstText(JsonView obj, std::initializer_list<std::string_view> keys);

// Boolean member as the service writes it: true only for the number 1.
bool flag(JsonView obj, std::string_view key);
// A genuine JSON boolean, absent when missing or null; other types fail.
std::optional<bool> optionalBool(JsonView obj, std::string_view key);

// Integer member: a JSON integer; fallback when missing or null; other types fail.
qint64 integer(JsonView obj, std::string_view key, qint64 fallback = 0);
std::optional<qint64> optionalInteger(JsonView obj, std::string_view key);
qint64 requiredInteger(JsonView obj, std::string_view key);

// Real member: any JSON number; fallback when missing or null; other types fail.
double real(JsonView obj, std::string_view key, double fallback = 0.0);
std::optional<double> optionalReal(JsonView obj, std::string_view key);

// The object under key; throws when it is missing or not an object.
const Json &requiredObject(const Json &obj, std::string_view key);
JsonView requiredObject(JsonView obj, std::string_view key);

// Real member read from its text form, as amounts are: a number, or a text
// holding a decimal number; fallback when missing, null, or not numeric.
// Never fails.
double lenientReal(JsonView obj, std::string_view key, double fallback = 0.0);

// A member that carries JSON inside a text. Absent when the member is
// missing, null or blank; fails when the member is not text or the text is
// not valid JSON.
std::optional<Json> embeddedJson(JsonView obj, std::string_view key);

// A required member holding the JSON text of a list: each element's text form
// (see textForm); the text "null" gives an empty list; anything else fails.
QStringList requiredEmbeddedTextList(JsonView obj, std::string_view key);

// A member holding the JSON text of an object; "{}" when missing, null or
// blank; a text of anything but an object fails.
Json embeddedObject(JsonView obj, std::string_view key);

// A JSON value as text: a string as itself, anything else as its JSON text.
QString textForm(JsonView value);

// A text member split at every ","; missing, null or "" gives an empty list.
QStringList commaSeparated(JsonView obj, std::string_view key);
// The same, each piece a decimal integer (surrounding blanks allowed); a piece
// that is not one fails.
QList<int> commaSeparatedIntegers(JsonView obj, std::string_view key);

// T::fromJson on value: read in place when the record kind reads a view, else
// from a Json copy of it.
template<typename T>
T decode(JsonView value)
{
    if constexpr (requires { T::fromJson(value); })
        return T::fromJson(value);
    else
        return T::fromJson(value.toJson());
}

// A joined list: each element decoded with T::fromJson, elements whose id is
// "" dropped. Missing or null gives an empty list; a non-list fails.
template<typename T>
QList<T> joined(JsonView obj, std::string_view key)
{
    QList<T> out;
    const std::optional<JsonView> list = member(obj, key);
    if (!list)
        return out;
    if (!list->is_array())
        throw DecodeError("member '" + std::string(key) + "' is not a list");
    out.reserve(static_cast<qsizetype>(list->size()));
    for (const JsonView element : *list) {
        T record = decode<T>(element);
        if (!record.id().isEmpty())
            out.append(std::move(record));
    }
    return out;
}

} // namespace jsonread

// Encoding helpers: absent optional members are written as null.
namespace jsonwrite {

Json nullableText(const std::optional<QString> &s);
Json nullableBool(const std::optional<bool> &b);
QString joinIntegers(const QList<int> &values);

} // namespace jsonwrite
