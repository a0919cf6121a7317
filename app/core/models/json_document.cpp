#include "core/models/json_document.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

using namespace Qt::StringLiterals;

Result<JsonDocument> JsonDocument::parse(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype size = bytes.size();
    if (size >= 3 && bytes.startsWith("\xEF\xBB\xBF")) {
        data += 3;
        size -= 3;
    }
    // Iterative: no nesting depth can exhaust the stack.
    constexpr unsigned flags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag
        | rapidjson::kParseIterativeFlag;
    auto tree = std::make_shared<rapidjson::Document>();
    tree->Parse<flags>(data, static_cast<std::size_t>(size));
    if (tree->HasParseError()) {
        return Result<JsonDocument>::failure(
            u"%1 at byte %2"_s.arg(QString::fromUtf8(rapidjson::GetParseError_En(tree->GetParseError())),
                                   QString::number(tree->GetErrorOffset())));
    }
    JsonDocument document;
    document.m_tree = std::move(tree);
    return document;
}

JsonView JsonDocument::root() const
{
    return JsonView::of(*m_tree);
}
