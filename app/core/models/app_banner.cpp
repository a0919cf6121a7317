/*
 * Writes a banner's id and image to a JSON object, reads both back through the required-text
 * helper, and makes copies with either member replaced.
 */
#include "core/models/app_banner.h"

using namespace jsonread;

Json AppBanner::toJson() const
{
    Json json = Json::object();
    json["id"] = toStd(m_id);
    json["image"] = toStd(m_image);
    return json;
}

AppBanner AppBanner::fromJson(JsonView json)
{
    AppBanner b;
    b.m_id = requiredText(json, "id");
    b.m_image = requiredText(json, "image");
    return b;
}

AppBanner AppBanner::copyWith(const Changes &changes) const
{
    AppBanner b = *this;
    b.m_id = changes.id.value_or(m_id);
    b.m_image = changes.image.value_or(m_image);
    return b;
}
