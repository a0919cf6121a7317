#include "core/models/json_document.h"

#include <memory>
#include <mutex>
#include <simdjson.h>
#include <string_view>
#include <vector>

using namespace Qt::StringLiterals;

namespace dom = simdjson::dom;

namespace {

// Above this many bytes of text a reply is outsized: the buffers grown for it
// are let go of afterwards instead of being kept for the next reply.
constexpr std::size_t kKeptCapacity = std::size_t(1) << 20;

// One parser per thread, reused: its buffers (sized to the largest reply
// read so far) are costly to set up.
dom::parser &threadParser()
{
    thread_local dom::parser parser;
    return parser;
}

// The trees of replies already read, kept for the next ones. A tree is
// allocated at about ten bytes for each byte of text; allocating and freeing
// that much for every reply costs about as much as parsing it. A reply may
// be let go of on any thread, hence the lock.
class DocumentPool
{
public:
    static DocumentPool &instance()
    {
        // Never destroyed: a reply held in a static may outlive any pool that is.
        static auto *pool = new DocumentPool;
        return *pool;
    }

    std::unique_ptr<dom::document> take()
    {
        const std::scoped_lock lock(m_mutex);
        if (m_free.empty())
            return std::make_unique<dom::document>();
        std::unique_ptr<dom::document> document = std::move(m_free.back());
        m_free.pop_back();
        return document;
    }

    void give(std::unique_ptr<dom::document> document)
    {
        if (document->capacity() > kKeptCapacity)
            return;
        const std::scoped_lock lock(m_mutex);
        if (m_free.size() < kKept)
            m_free.push_back(std::move(document));
    }

private:
    // Enough for the replies a screen reads at once.
    static constexpr std::size_t kKept = 4;

    std::mutex m_mutex;
    std::vector<std::unique_ptr<dom::document>> m_free;
};

} // namespace

Result<JsonDocument> JsonDocument::parse(const QByteArray &bytes)
{
    std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);

    dom::parser &parser = threadParser();
    std::unique_ptr<dom::document> tree = DocumentPool::instance().take();
    // The parser reads a little past the end of its input, so it copies the
    // text into its own padded buffer first (a memcpy, small beside the parse).
    const simdjson::error_code error = parser.parse_into_document(*tree, text.data(), text.size()).error();
    if (parser.capacity() > kKeptCapacity)
        parser = dom::parser();
    // The parser reports no position, only what it found wrong.
    if (error) {
        DocumentPool::instance().give(std::move(tree));
        return Result<JsonDocument>::failure(QString::fromUtf8(simdjson::error_message(error)));
    }

    JsonDocument document;
    document.m_tree = std::shared_ptr<dom::document>(tree.release(), [](dom::document *done) {
        DocumentPool::instance().give(std::unique_ptr<dom::document>(done));
    });
    return document;
}

JsonView JsonDocument::root() const
{
    return JsonView::of(m_tree->root());
}
