#pragma once

// The envelopes of the REST operations and the small value types of list
// queries.

#include "core/models/json_read.h"

#include <QList>
#include <QString>

#include <optional>
#include <type_traits>

// One entry of a page's "links".
struct Links
{
    std::optional<QString> url;
    std::optional<QString> label;
    std::optional<bool> active;

    // Throws DecodeError when json is not an object or a member has the wrong type.
    static Links fromJson(JsonView json);
    Json toJson() const; // {"url", "label", "active"}, null for an absent member

    friend bool operator==(const Links &, const Links &) = default;
};

// One join clause of a list query.
struct Joint
{
    QString table;
    QString from;
    QString to;

    static Joint fromJson(JsonView json);
    Json toJson() const; // {"table", "from", "to"} in that order
    friend bool operator==(const Joint &, const Joint &) = default;
};

// The single-record envelope. `details` is present on success (for delete, a
// true value means success).
template<typename T>
struct RespModel
{
    std::optional<T> details;
    QString message;
    // Set when no answer of the service could be used (refused, timed out,
    // unreadable): the short cause a caller may show after "Error: ".
    std::optional<QString> transportFailure = std::nullopt;

    // {"details": …, "message": …}; absent details are written as null.
    Json toJson() const
    {
        Json json = Json::object();
        json["details"] = details ? detailsJson(*details) : Json(nullptr);
        json["message"] = jsonread::toStd(message);
        return json;
    }

private:
    static Json detailsJson(const T &value)
    {
        if constexpr (std::is_same_v<T, QString>)
            return jsonread::toStd(value);
        else if constexpr (std::is_same_v<T, bool>)
            return value;
        else
            return value.toJson();
    }
};

// Everything of a page envelope but its records.
struct PageInfo
{
    qint64 currentPage = 0;
    std::optional<QString> firstPageUrl;
    std::optional<qint64> from;
    std::optional<qint64> lastPage;
    std::optional<QString> lastPageUrl;
    QList<Links> links;
    std::optional<QString> nextPageUrl;
    std::optional<QString> path;
    std::optional<qint64> perPage;
    std::optional<QString> prevPageUrl;
    std::optional<qint64> to;
    std::optional<qint64> total;
    // Set when no answer of the service could be used, as in RespModel.
    std::optional<QString> transportFailure;

    // Reads every member but "data" from a page object; throws DecodeError on
    // a member of the wrong type.
    static PageInfo fromJson(JsonView json);
};

// The page envelope of list(): the page's members and its records.
template<typename T>
struct PaginateRespModel : PageInfo
{
    QList<T> data;

    static PaginateRespModel fromParts(PageInfo info, QList<T> records)
    {
        PaginateRespModel page;
        static_cast<PageInfo &>(page) = std::move(info);
        page.data = std::move(records);
        return page;
    }
};
