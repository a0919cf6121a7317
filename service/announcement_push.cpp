/*
 * Turns a newly stored notification record into a push event and returns the subscriber count from
 * PushHub::publish. watches gates the work on the enabled flag and the table name, and created
 * builds the event from the record's text members only.
 */
#include "announcement_push.h"

namespace qnservice {

namespace {

// Texts only: a member of another kind is left out rather than guessed at.
nlohmann::ordered_json textOrNull(const nlohmann::ordered_json &record, const char *key)
{
    const auto it = record.find(key);
    // A missing key, a value that is not a string and an empty string all come back as null.
    if (it == record.end() || !it->is_string() || it->get_ref<const std::string &>().empty())
        return nullptr;
    return *it;
}

} // namespace

AnnouncementPush::AnnouncementPush(PushHub &hub, bool enabled) : m_hub(hub), m_enabled(enabled) {}

bool AnnouncementPush::watches(const Table &table) const
{
    return m_enabled && table.name == "notifications";
}

std::size_t AnnouncementPush::created(const nlohmann::ordered_json &record)
{
    if (!record.is_object())
        return 0;
    nlohmann::ordered_json event = nlohmann::ordered_json::object();
    event["topic"] = topic;
    event["title"] = textOrNull(record, "title");
    event["body"] = textOrNull(record, "body");
    // A record whose title and body both end up null, e.g. {"title":"","body":5}, publishes
    // nothing and reports 0 subscribers.
    if (event["title"].is_null() && event["body"].is_null())
        return 0;
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    for (const char *key : {"id", "image"})
        if (const auto value = textOrNull(record, key); !value.is_null())
            data[key] = value;
    event["data"] = std::move(data);
    return m_hub.publish(topic, event.dump());
}

} // namespace qnservice
