#pragma once

// The HTTP face of the service: what every request must pass before it is
// routed (names in UTF-8, the API key, the body's size), the request log, and
// the routes under public/api/ plus the media folder under public/uploads/uploads/.

#include "announcement_push.h"
#include "media_files.h"
#include "push_hub.h"
#include "record_store.h"

#include <httplib.h>

#include <chrono>
#include <string>

namespace qnservice {

struct ApiSettings
{
    std::string apiKey;
    std::string publicRoot; // e.g. "http://127.0.0.1:8080/", ends with '/'
    std::chrono::milliseconds pushKeepAlive{15000};
    bool announcePush = false;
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
    using Request = httplib::Request;
    using Response = httplib::Response;

    void installHooks(httplib::Server &server);
    void installRecordRoutes(httplib::Server &server);
    void installFileRoutes(httplib::Server &server);
    void installPushRoutes(httplib::Server &server);

    httplib::Server::HandlerResponse admit(const Request &request, Response &response) const;
    void upload(const Request &request, Response &response, const httplib::ContentReader &reader);
    void exportCsv(const Request &request, Response &response);
    void subscribe(const Request &request, Response &response);
    void publish(const Request &request, Response &response);
    // The stored record, published as an announcement first when it is a new one.
    Json announced(const Table &table, Json record, bool isNew);

    ApiSettings m_settings;
    RecordStore &m_store;
    MediaFiles &m_media;
    PushHub &m_push;
    AnnouncementPush m_announcements;
};

} // namespace qnservice
