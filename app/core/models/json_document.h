#pragma once

// A service's JSON answer, parsed once into a compact tree that decoders read
// through JsonView. Parsing keeps members in document order and accepts
// exactly well-formed JSON in valid UTF-8 (a leading byte-order mark is
// skipped); anything else is refused with the parser's reason.

#include "core/models/json_view.h"
#include "core/result.h"

#include <QByteArray>

#include <memory>

class JsonDocument
{
public:
    static Result<JsonDocument> parse(const QByteArray &bytes);

    JsonView root() const;

private:
    JsonDocument() = default;

    // Shared: copies of an answer (and views into it) read the one tree.
    std::shared_ptr<const rapidjson::Document> m_tree;
};
