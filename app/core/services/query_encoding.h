#pragma once

// Query strings and request addresses of the REST service.
//
// The service reads bracketed keys (wheres[phone], joins[0][table]) and
// repeated keys for scalar lists, so the encoding is done here by hand rather
// than by QUrlQuery, which knows neither.

#include "core/models/json_read.h"

#include <QString>

namespace query {

// Writes a JSON object as a query string, pairs joined with "&":
//  - a scalar gives k=v (keys and texts form-encoded: space as "+", reserved
//    characters percent-encoded; numbers and booleans as their text);
//  - null gives the bare key k;
//  - an object gives its entries under k[subkey], recursively;
//  - a list gives, per element i, the pairs of an object or list element under
//    k[i], or k=element for a scalar element (the key repeated);
//  - an empty object or list gives nothing.
// Brackets are written literally. A params value that is not an object gives "".
QString encodeQuery(const Json &params);

// One query component, form-encoded (space as "+", everything outside
// the unreserved set percent-encoded as UTF-8).
QString formEncode(const QString &component);

// The request address: base + path with every doubled "/" after the scheme
// collapsed (unless path is itself a complete address), then "?" or "&" and
// the query when the query is not empty.
QString composeAddress(const QString &base, const QString &path, const QString &query = {});

// The parameters of a list query: a copy of filter, then per_page, page,
// joins, wheres and, when not empty, sort_by. A filter key named per_page or
// page keeps its place and takes the new value.
Json listParameters(qint64 page, qint64 perPage, const Json &filter, const Json &joins, const Json &wheres,
                    const QString &sortBy);

} // namespace query
