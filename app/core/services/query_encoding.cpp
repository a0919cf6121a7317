/*
 * Builds the REST service's query strings and request addresses. encodeQuery hands each top-level
 * member of a JSON object to appendPairs, which recurses through nested objects and lists to build
 * bracketed keys, turning scalars into text with scalarText and formEncode. composeAddress joins
 * the base and the path, and listParameters builds a parameters object of the shape encodeQuery
 * reads.
 */
#include "core/services/query_encoding.h"

#include <QStringList>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace query {

namespace {

// Strings are taken unquoted, because dump() would wrap them in quotes; every other scalar that
// reaches here is a number.
QString scalarText(const Json &value)
{
    if (value.is_string())
        return jsonread::toQString(value.get_ref<const std::string &>());
    if (value.is_boolean())
        return value.get<bool>() ? u"true"_s : u"false"_s;
    // Integers keep every digit; reals use the shortest text that round-trips.
    return jsonread::toQString(value.dump());
}

// For example, "ids" with [3,{"a":2}] gives "ids=3&ids[1][a]=2": the index counts every element,
// scalars included.
void appendPairs(QStringList &pairs, const QString &key, const Json &value)
{
    if (value.is_null()) {
        pairs.append(key);
    } else if (value.is_object()) {
        // Subkeys are form-encoded one by one, while the outer key arrives already encoded, so the
        // brackets themselves stay literal.
        for (auto it = value.begin(); it != value.end(); ++it)
            appendPairs(pairs, key + u'[' + formEncode(jsonread::toQString(it.key())) + u']', it.value());
    } else if (value.is_array()) {
        qsizetype index = 0;
        for (const Json &element : value) {
            if (element.is_object() || element.is_array())
                appendPairs(pairs, key + u'[' + QString::number(index) + u']', element);
            else
                appendPairs(pairs, key, element);
            ++index;
        }
    } else {
        pairs.append(key + u'=' + formEncode(scalarText(value)));
    }
}

bool isCompleteAddress(const QString &path)
{
    return path.startsWith(u"http://"_s, Qt::CaseInsensitive)
        || path.startsWith(u"https://"_s, Qt::CaseInsensitive);
}

} // namespace

QString formEncode(const QString &component)
{
    // The space is exempt from percent-encoding so that it can become "+" below; a literal "+" has
    // already become "%2B", so the two never clash.
    QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(component, QByteArrayLiteral(" ")));
    encoded.replace(u' ', u'+');
    return encoded;
}

QString encodeQuery(const Json &params)
{
    QStringList pairs;
    if (params.is_object()) {
        for (auto it = params.begin(); it != params.end(); ++it)
            appendPairs(pairs, formEncode(jsonread::toQString(it.key())), it.value());
    }
    return pairs.join(u'&');
}

QString composeAddress(const QString &base, const QString &path, const QString &query)
{
    QString address;
    if (isCompleteAddress(path)) {
        address = path;
    } else {
        address = base + path;
        const qsizetype schemeEnd = address.indexOf(u"://"_s);
        const qsizetype from = schemeEnd < 0 ? 0 : schemeEnd + 3;
        QString rest = address.mid(from);
        // This is a loop because one pass turns "///" into "//".
        while (rest.contains(u"//"_s))
            rest.replace(u"//"_s, u"/"_s);
        address = address.left(from) + rest;
    }
    // A path that already holds a query, such as "x?a=1", gets "&" before the new query instead of
    // a second "?".
    if (!query.isEmpty())
        address += (address.contains(u'?') ? u'&' : u'?') + query;
    return address;
}

Json listParameters(qint64 page, qint64 perPage, const Json &filter, const Json &joins, const Json &wheres,
                    const QString &sortBy)
{
    Json params = filter.is_object() ? filter : Json::object();
    params["per_page"] = perPage;
    params["page"] = page;
    // Joins and wheres are always set, so a null value is encoded as its bare key, for example
    // "joins".
    params["joins"] = joins;
    params["wheres"] = wheres;
    if (!sortBy.isEmpty())
        params["sort_by"] = jsonread::toStd(sortBy);
    return params;
}

} // namespace query
