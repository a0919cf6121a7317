#pragma once

// A service's JSON answer, parsed once into a compact tree that decoders read
// through JsonView. Parsing keeps members in document order and accepts
// exactly well-formed JSON in valid UTF-8 (a leading byte-order mark is
// skipped); anything else is refused with the parser's reason, as are
// integers beyond 64 bits, numbers beyond a double's range and nesting deeper
// than 1024 levels (far beyond any answer the service gives).

#include "core/models/json_view.h"
#include "core/result.h"

#include <QByteArray>

#include <memory>

namespace simdjson::dom {
class document;
} // namespace simdjson::dom

class JsonDocument
{
public:
    static Result<JsonDocument> parse(const QByteArray &bytes);

    JsonView root() const;

private:
    JsonDocument() = default;

    // Shared: copies of an answer (and views into it) read the one tree.
    std::shared_ptr<const simdjson::dom::document> m_tree;
};
