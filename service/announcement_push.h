#pragma once

// Announces new announcements: when the option is on, each record newly
// stored under "notifications" is also published to the push channel's
// "promo" topic, as {"topic", "title", "body", "data": {"id", "image"}}, so
// every running client shows it. Replacing an existing record announces
// nothing, and neither does a record with neither a title nor a body.

#include "push_hub.h"
#include "schema.h"

#include <nlohmann/json.hpp>

namespace qnservice {

class AnnouncementPush
{
public:
    AnnouncementPush(PushHub &hub, bool enabled);

    // Whether writes to table must say if they created the record.
    bool watches(const Table &table) const;
    // Publishes the stored record of a watched table; answers how many subscribers got it.
    std::size_t created(const nlohmann::ordered_json &record);

    static constexpr const char *topic = "promo";

private:
    PushHub &m_hub;
    bool m_enabled;
};

} // namespace qnservice
