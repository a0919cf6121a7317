/*
 * Converts the app configuration to and from its JSON record and copies it with chosen members
 * replaced. Optional texts are written through nullableText and read with optionalText, and the
 * two lists travel as JSON arrays dumped into strings. Keys are used exactly as written, such as
 * isMentanance for the maintenance flag.
 */
#include "core/models/config_model.h"

using namespace jsonread;
using jsonwrite::nullableText;

namespace {

// Example: the list a, b becomes the string ["a","b"], so the field holds text rather than a
// nested array.
std::string listText(const QStringList &list)
{
    Json array = Json::array();
    for (const QString &entry : list)
        array.push_back(toStd(entry));
    return array.dump();
}

} // namespace

Json ConfigModel::toJson() const
{
    Json json = Json::object();
    json["id"] = toStd(m_id);
    json["upi"] = nullableText(m_upi);
    json["upiName"] = nullableText(m_upiName);
    json["androidVersion"] = nullableText(m_androidVersion);
    json["iosVersion"] = nullableText(m_iosVersion);
    json["forceMessage"] = nullableText(m_forceMessage);
    json["isForceUpdate"] = m_isForceUpdate;
    json["isMentanance"] = m_isMaintenance;
    json["mentananceMessage"] = nullableText(m_maintenanceMessage);
    // Written as strings here, to be read back in fromJson by requiredEmbeddedTextList.
    json["categories"] = listText(m_categories);
    json["departments"] = listText(m_departments);
    return json;
}

ConfigModel ConfigModel::fromJson(JsonView json)
{
    ConfigModel c;
    // id and both lists are read with the required helpers; every other member may be absent.
    c.m_id = requiredText(json, "id");
    c.m_upi = optionalText(json, "upi");
    c.m_upiName = optionalText(json, "upiName");
    c.m_androidVersion = optionalText(json, "androidVersion");
    c.m_iosVersion = optionalText(json, "iosVersion");
    c.m_forceMessage = optionalText(json, "forceMessage");
    c.m_isForceUpdate = flag(json, "isForceUpdate");
    c.m_isMaintenance = flag(json, "isMentanance");
    c.m_maintenanceMessage = optionalText(json, "mentananceMessage");
    c.m_categories = requiredEmbeddedTextList(json, "categories");
    c.m_departments = requiredEmbeddedTextList(json, "departments");
    return c;
}

ConfigModel ConfigModel::copyWith(const Changes &changes) const
{
    ConfigModel c = *this;
    c.m_id = changes.id.value_or(m_id);
    // Optional members are replaced only when the change carries a value; otherwise the current
    // one, set or empty, is kept.
    c.m_upi = changes.upi ? changes.upi : m_upi;
    c.m_upiName = changes.upiName ? changes.upiName : m_upiName;
    c.m_androidVersion = changes.androidVersion ? changes.androidVersion : m_androidVersion;
    c.m_iosVersion = changes.iosVersion ? changes.iosVersion : m_iosVersion;
    c.m_forceMessage = changes.forceMessage ? changes.forceMessage : m_forceMessage;
    c.m_isForceUpdate = changes.isForceUpdate.value_or(m_isForceUpdate);
    c.m_isMaintenance = changes.isMaintenance.value_or(m_isMaintenance);
    c.m_maintenanceMessage = changes.maintenanceMessage ? changes.maintenanceMessage : m_maintenanceMessage;
    c.m_categories = changes.categories.value_or(m_categories);
    c.m_departments = changes.departments.value_or(m_departments);
    return c;
}
