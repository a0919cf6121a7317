/*
 * Converts list envelopes between JSON and their structs. Links and Joint each read and write
 * their three members, and PageInfo reads a page object's metadata, decoding each links entry
 * through Links::fromJson.
 */
#include "core/services/rest_envelopes.h"

using namespace jsonread;

namespace {

// An absent value becomes JSON null, so toJson always writes every key.
Json optionalToJson(const std::optional<QString> &value)
{
    return value ? Json(toStd(*value)) : Json(nullptr);
}

} // namespace

Links Links::fromJson(JsonView json)
{
    Links links;
    links.url = optionalText(json, "url");
    links.label = optionalText(json, "label");
    links.active = optionalBool(json, "active");
    return links;
}

Json Links::toJson() const
{
    Json json = Json::object();
    json["url"] = optionalToJson(url);
    json["label"] = optionalToJson(label);
    json["active"] = active ? Json(*active) : Json(nullptr);
    return json;
}

Joint Joint::fromJson(JsonView json)
{
    return Joint{text(json, "table"), text(json, "from"), text(json, "to")};
}

Json Joint::toJson() const
{
    Json json = Json::object();
    json["table"] = toStd(table);
    json["from"] = toStd(from);
    json["to"] = toStd(to);
    return json;
}

PageInfo PageInfo::fromJson(JsonView json)
{
    PageInfo info;
    info.currentPage = integer(json, "current_page", 0);
    info.firstPageUrl = optionalText(json, "first_page_url");
    info.from = optionalInteger(json, "from");
    info.lastPage = optionalInteger(json, "last_page");
    info.lastPageUrl = optionalText(json, "last_page_url");
    // When links is missing, the list stays empty. A non-list value throws, and an entry that
    // fails to decode throws out of the whole call, leaving no partial PageInfo.
    if (const std::optional<JsonView> links = member(json, "links")) {
        if (!links->is_array())
            throw DecodeError("member 'links' is not a list");
        for (const JsonView entry : *links)
            info.links.append(Links::fromJson(entry));
    }
    info.nextPageUrl = optionalText(json, "next_page_url");
    info.path = optionalText(json, "path");
    info.perPage = optionalInteger(json, "per_page");
    info.prevPageUrl = optionalText(json, "prev_page_url");
    info.to = optionalInteger(json, "to");
    info.total = optionalInteger(json, "total");
    return info;
}
