#pragma once

// The body of a service's answer. A JSON body is parsed once into the reply
// parser's compact tree, which list pages are decoded from straight away
// (view()); the few readers that want a Json of the whole body get one built
// on first use. Reads like an optional Json: empty when the answer had no body.

#include "core/models/json_document.h"
#include "core/models/json_view.h"

#include <QByteArray>

#include <optional>

class ResponseBody
{
public:
    ResponseBody() = default;
    ResponseBody(std::nullopt_t) {} // NOLINT(google-explicit-constructor)
    ResponseBody(Json value) : m_value(std::move(value)) {} // NOLINT(google-explicit-constructor)

    // A body of the JSON content type: its tree, or why the text is not JSON.
    static Result<ResponseBody> parse(QByteArray text);

    bool has_value() const { return m_parsed || m_value; }
    explicit operator bool() const { return has_value(); }

    // The body read in place; only when has_value().
    JsonView view() const;

    // The body as a Json; only when has_value().
    const Json &operator*() const { return value(); }
    const Json *operator->() const { return &value(); }
    Json value_or(Json fallback) const
    {
        // Not a conditional expression: its const branch would copy the fallback too.
        if (has_value())
            return value();
        return fallback;
    }
    operator std::optional<Json>() const; // NOLINT(google-explicit-constructor)

private:
    const Json &value() const;

    std::optional<JsonDocument> m_parsed;
    QByteArray m_text;
    mutable std::optional<Json> m_value;
};
