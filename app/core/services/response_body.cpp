#include "core/services/response_body.h"

using namespace Qt::StringLiterals;

Result<ResponseBody> ResponseBody::parse(QByteArray text)
{
    Result<JsonDocument> parsed = JsonDocument::parse(text);
    ResponseBody body;
    if (parsed) {
        body.m_parsed = std::move(parsed).value();
        body.m_text = std::move(text);
        return body;
    }
    // The fast parser refuses a few texts Json reads (integers beyond 64
    // bits, numbers beyond a double's range, nesting beyond 1024 levels);
    // those bodies are read as they always were.
    try {
        body.m_value = Json::parse(text.constBegin(), text.constEnd());
    } catch (const Json::exception &e) {
        return Result<ResponseBody>::failure(QString::fromUtf8(e.what()));
    }
    return body;
}

JsonView ResponseBody::view() const
{
    return m_parsed ? m_parsed->root() : JsonView(*m_value);
}

const Json &ResponseBody::value() const
{
    if (!m_value) {
        // The text parsed once already; Json reads it without recursing, however deep.
        Json value = Json::parse(m_text.constBegin(), m_text.constEnd(), nullptr, false);
        m_value = value.is_discarded() ? m_parsed->root().toJson() : std::move(value);
    }
    return *m_value;
}

ResponseBody::operator std::optional<Json>() const
{
    if (!has_value())
        return std::nullopt;
    return value();
}
