#pragma once

// The HTTP face of the service: API key check, body limits, request log and
// every route under public/api/ plus the media folder under public/uploads/uploads/.

#include "media_files.h"
#include "push_hub.h"
#include "record_store.h"

#include <chrono>
#include <string>

namespace httplib {
class Server;
}

namespace qnservice {

struct ApiSettings
{
    std::string apiKey;
    std::string publicRoot; // e.g. "http://127.0.0.1:8080/", ends with '/'
    std::chrono::milliseconds pushKeepAlive{15000};
};

class ApiServer
{
public:
    static constexpr std::size_t maxJsonBody = 1024 * 1024;
    static constexpr std::size_t maxUploadBody = 64 * 1024 * 1024;

    ApiServer(ApiSettings settings, RecordStore &store, MediaFiles &media, PushHub &push);

    void install(httplib::Server &server);

    std::string apiBase() const { return m_settings.publicRoot + "public/api/"; }
    std::string uploadsBase() const { return m_settings.publicRoot + "public/uploads/uploads/"; }

private:
    ApiSettings m_settings;
    RecordStore &m_store;
    MediaFiles &m_media;
    PushHub &m_push;
};

} // namespace qnservice
