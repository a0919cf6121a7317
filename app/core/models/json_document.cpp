#include "core/models/json_document.h"

#include <simdjson.h>

#include <string_view>

using namespace Qt::StringLiterals;

namespace {

// Above this many bytes of text a reply is outsized: the thread's parser
// lets go of the buffers it grew for it instead of keeping them for good.
constexpr std::size_t kKeptCapacity = std::size_t(1) << 20;

// One parser per thread, reused: its buffers (sized to the largest reply
// read so far) are the costly part to set up, while the tree each reply is
// parsed into belongs to that reply's JsonDocument.
simdjson::dom::parser &threadParser()
{
    thread_local simdjson::dom::parser parser;
    return parser;
}

} // namespace

Result<JsonDocument> JsonDocument::parse(const QByteArray &bytes)
{
    std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);

    simdjson::dom::parser &parser = threadParser();
    auto tree = std::make_shared<simdjson::dom::document>();
    // The parser reads a little past the end of its input, so it copies the
    // text into its own padded buffer first (a memcpy, small beside the parse).
    const simdjson::error_code error = parser.parse_into_document(*tree, text.data(), text.size()).error();
    if (parser.capacity() > kKeptCapacity)
        parser = simdjson::dom::parser();
    // The parser reports no position, only what it found wrong.
    if (error)
        return Result<JsonDocument>::failure(QString::fromUtf8(simdjson::error_message(error)));

    JsonDocument document;
    document.m_tree = std::move(tree);
    return document;
}

JsonView JsonDocument::root() const
{
    return JsonView::of(m_tree->root());
}
