#include "api_server.h"

#include "api_error.h"
#include "csv_writer.h"
#include "list_query.h"
#include "paginator.h"

#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <iostream>

namespace qnservice {

namespace {

constexpr const char *apiPrefix = "/public/api/";
constexpr const char *uploadPrefix = "/public/api/file/";

thread_local std::chrono::steady_clock::time_point t_requestStart{};

void answerJson(httplib::Response &response, int status, const Json &body)
{
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

void answerMessage(httplib::Response &response, int status, const std::string &message)
{
    answerJson(response, status, Json{{"message", message}});
}

const Table &tableOf(const std::string &endpoint)
{
    const Table *table = Schema::table(endpoint);
    if (!table)
        throw ApiError(400, "unknown endpoint '" + endpoint + "'");
    return *table;
}

Json parseBody(const httplib::Request &request)
{
    if (request.body.size() > ApiServer::maxJsonBody)
        throw ApiError(413, "the body is too large");
    Json body = Json::parse(request.body, nullptr, false);
    if (body.is_discarded())
        throw ApiError(400, "the body is not valid JSON");
    return body;
}

std::string queryOf(const httplib::Request &request)
{
    const auto mark = request.target.find('?');
    return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
}

// Runs a route, turning refusals and failures into JSON answers.
template<typename Fn>
auto guarded(Fn fn)
{
    return [fn](const httplib::Request &request, httplib::Response &response) {
        try {
            fn(request, response);
        } catch (const ApiError &e) {
            answerMessage(response, e.status(), e.what());
        } catch (const std::exception &e) {
            std::cerr << "error: " << request.method << " " << request.path << ": " << e.what() << std::endl;
            answerMessage(response, 500, "internal error");
        }
    };
}

std::string cellText(const Json &v)
{
    if (v.is_null())
        return {};
    if (v.is_string())
        return v.get<std::string>();
    return v.dump();
}

} // namespace

ApiServer::ApiServer(ApiSettings settings, RecordStore &store, MediaFiles &media, PushHub &push)
    : m_settings(std::move(settings)), m_store(store), m_media(media), m_push(push)
{
}

void ApiServer::install(httplib::Server &server)
{
    server.set_tcp_nodelay(true);
    server.set_payload_max_length(maxUploadBody + 1024 * 1024); // room for the multipart framing
    server.set_keep_alive_max_count(1000);

    server.set_pre_routing_handler([this](const httplib::Request &request, httplib::Response &response) {
        t_requestStart = std::chrono::steady_clock::now();
        // httplib's response compression costs far more time than it saves on the
        // small JSON answers here (and would hold back push events), so it is off.
        const_cast<httplib::Request &>(request).headers.erase("Accept-Encoding");
        if (request.path.rfind(apiPrefix, 0) != 0)
            return httplib::Server::HandlerResponse::Unhandled;
        const std::string key = request.get_header_value("X-API-KEY");
        if (key.empty() || !secretsEqual(key, m_settings.apiKey)) {
            // The body (if any) is not read: the connection cannot be reused.
            response.set_header("Connection", "close");
            answerMessage(response, 401, key.empty() ? "missing API key" : "invalid API key");
            return httplib::Server::HandlerResponse::Handled;
        }
        const std::size_t limit = request.path.rfind(uploadPrefix, 0) == 0 ? maxUploadBody + 1024 * 1024
                                                                            : maxJsonBody;
        if (request.has_header("Content-Length")) {
            const std::string length = request.get_header_value("Content-Length");
            if (length.size() > 18 || std::strtoull(length.c_str(), nullptr, 10) > limit) {
                response.set_header("Connection", "close");
                answerMessage(response, 413, "the body is too large");
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request &,
                                                                     httplib::Response &response) {
        if (!response.body.empty() || response.has_header("Content-Range"))
            return httplib::Server::HandlerResponse::Unhandled;
        const char *message = response.status == 404   ? "not found"
                              : response.status == 413 ? "the body is too large"
                              : response.status == 405 ? "method not allowed"
                                                       : "bad request";
        answerMessage(response, response.status, message);
        return httplib::Server::HandlerResponse::Handled;
    }));

    server.set_exception_handler([](const httplib::Request &request, httplib::Response &response, std::exception_ptr) {
        std::cerr << "error: " << request.method << " " << request.path << ": unexpected exception" << std::endl;
        answerMessage(response, 500, "internal error");
    });

    // One line per request; never the query string, headers or body (they carry keys and passwords).
    server.set_logger([](const httplib::Request &request, const httplib::Response &response) {
        const auto start = t_requestStart;
        const double ms = start == std::chrono::steady_clock::time_point{}
                              ? 0.0
                              : std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        t_requestStart = {};
        // The decoded path may hold control characters; one request stays one line.
        std::string path = request.path.substr(0, 512);
        for (char &c : path) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                c = '?';
        }
        std::fprintf(stderr, "%s %s %d %.1fms\n", request.method.c_str(), path.c_str(), response.status, ms);
    });

    const std::string rest = R"(/public/api/rest/([^/]+))";
    const std::string restOne = R"(/public/api/rest/([^/]+)/([^/]+))";

    auto list = guarded([this](const httplib::Request &request, httplib::Response &response) {
        const std::string endpoint = request.matches[1];
        const Table &table = tableOf(endpoint);
        const ListQuery query = ListQuery::parse(table, parseQueryString(queryOf(request)));
        ListPage page = m_store.list(table, query);
        answerJson(response, 200,
                   pageEnvelope(apiBase() + "rest/" + endpoint, query.page, query.perPage, page.total,
                                std::move(page.records)));
    });
    server.Get(rest, list);
    server.Patch(rest, list);

    server.Get(restOne, guarded([this](const httplib::Request &request, httplib::Response &response) {
        const Table &table = tableOf(request.matches[1]);
        auto record = m_store.get(table, request.matches[2]);
        if (!record)
            throw ApiError(404, "record not found");
        answerJson(response, 200, Json{{"data", *record}, {"message", "Record found"}});
    }));

    server.Put(restOne, guarded([this](const httplib::Request &request, httplib::Response &response) {
        const Table &table = tableOf(request.matches[1]);
        const Json body = parseBody(request);
        answerJson(response, 200,
                   Json{{"data", m_store.put(table, request.matches[2], body)}, {"message", "Record saved"}});
    }));

    server.Post(rest, guarded([this](const httplib::Request &request, httplib::Response &response) {
        const Table &table = tableOf(request.matches[1]);
        const Json body = parseBody(request);
        answerJson(response, 201, Json{{"data", m_store.create(table, body)}, {"message", "Record created"}});
    }));

    server.Delete(restOne, guarded([this](const httplib::Request &request, httplib::Response &response) {
        const Table &table = tableOf(request.matches[1]);
        if (!m_store.remove(table, request.matches[2]))
            throw ApiError(404, "record not found");
        answerJson(response, 200, Json{{"data", true}, {"message", "Record deleted"}});
    }));

    server.Post(R"(/public/api/file/([^/]+))", [this](const httplib::Request &request, httplib::Response &response,
                                                      const httplib::ContentReader &reader) {
        guarded([&](const httplib::Request &, httplib::Response &) {
            tableOf(request.matches[1]);
            if (!request.is_multipart_form_data())
                throw ApiError(400, "the upload must be multipart form data");

            // The file streams into a hidden temporary name and is renamed once complete.
            const std::filesystem::path temp = m_media.dir() / ("." + newUuid() + ".part");
            std::ofstream out;
            std::string part, uuid, fileName;
            bool hasFile = false;
            std::size_t received = 0;
            bool tooLarge = false;
            const bool ok = reader(
                [&](const httplib::MultipartFormData &header) {
                    part = header.name;
                    if (part == "file") {
                        if (hasFile)
                            return false;
                        hasFile = true;
                        fileName = header.filename;
                        out.open(temp, std::ios::binary | std::ios::trunc);
                        return static_cast<bool>(out);
                    }
                    return true;
                },
                [&](const char *data, std::size_t length) {
                    if (part == "file") {
                        received += length;
                        if (received > maxUploadBody) {
                            tooLarge = true;
                            return false;
                        }
                        out.write(data, static_cast<std::streamsize>(length));
                        return static_cast<bool>(out);
                    }
                    if (part == "uuid") {
                        uuid.append(data, length);
                        return uuid.size() <= 200;
                    }
                    return true;
                });
            out.close();
            std::error_code ec;
            if (!ok || tooLarge || !hasFile || !out) {
                std::filesystem::remove(temp, ec);
                if (tooLarge)
                    throw ApiError(413, "the file is too large");
                throw ApiError(400, hasFile ? "the upload could not be read" : "the upload has no part 'file'");
            }
            const std::string name = MediaFiles::storedName(uuid, fileName);
            std::filesystem::rename(temp, m_media.dir() / name, ec);
            if (ec) {
                std::filesystem::remove(temp, ec);
                throw std::runtime_error("cannot store the upload");
            }
            answerJson(response, 200, Json{{"url", uploadsBase() + name}, {"message", "File uploaded"}});
        })(request, response);
    });

    server.Get(R"(/public/api/export/([^/]+))", guarded([this](const httplib::Request &request,
                                                              httplib::Response &response) {
        const Table &table = tableOf(request.matches[1]);
        const auto columns = RecordStore::visibleColumns(table);
        CsvWriter csv;
        std::vector<std::string> cells;
        for (const Column *c : columns)
            cells.push_back(c->name);
        csv.addRow(cells);
        m_store.forEach(table, [&](const Json &record) {
            cells.clear();
            for (const Column *c : columns)
                cells.push_back(cellText(record[c->name]));
            csv.addRow(cells);
        });
        response.status = 200;
        response.set_content(csv.text(), "text/csv; charset=utf-8");
    }));

    server.Get("/public/api/push/subscribe", guarded([this](const httplib::Request &request,
                                                            httplib::Response &response) {
        std::set<std::string> topics;
        for (const auto &[key, value] : parseQueryString(queryOf(request))) {
            if (key != "topics" || !value)
                continue;
            std::size_t start = 0;
            while (start <= value->size()) {
                std::size_t end = value->find(',', start);
                if (end == std::string::npos)
                    end = value->size();
                std::string topic = value->substr(start, end - start);
                topic.erase(0, topic.find_first_not_of(' '));
                topic.erase(topic.find_last_not_of(' ') + 1);
                if (!topic.empty())
                    topics.insert(topic);
                start = end + 1;
            }
        }
        if (topics.empty())
            throw ApiError(400, "name at least one topic in 'topics'");
        auto subscription = m_push.subscribe(std::move(topics));
        if (!subscription)
            throw ApiError(503, "too many push subscribers");
        const auto keepAlive = m_settings.pushKeepAlive;
        response.status = 200;
        response.set_header("Cache-Control", "no-cache");
        response.set_header("X-Accel-Buffering", "no");
        // Exactly "text/event-stream": the server never compresses that type, so events leave at once.
        response.set_chunked_content_provider(
            "text/event-stream", [subscription, keepAlive, first = true](std::size_t, httplib::DataSink &sink) mutable {
                if (first) {
                    first = false;
                    static const std::string hello = ": subscribed\n\n";
                    return sink.write(hello.data(), hello.size());
                }
                std::string event;
                switch (subscription->next(keepAlive, event)) {
                case PushSubscription::Wait::Closed:
                    sink.done();
                    return true;
                case PushSubscription::Wait::Idle: {
                    static const std::string ping = ": keep-alive\n\n";
                    return sink.write(ping.data(), ping.size());
                }
                case PushSubscription::Wait::Event:
                    break;
                }
                const std::string frame = "data: " + event + "\n\n";
                return sink.write(frame.data(), frame.size());
            });
    }));

    server.Post("/public/api/push/publish", guarded([this](const httplib::Request &request,
                                                           httplib::Response &response) {
        const Json body = parseBody(request);
        if (!body.is_object())
            throw ApiError(400, "the body must be a JSON object");
        const auto topic = body.find("topic");
        if (topic == body.end() || !topic->is_string() || topic->get<std::string>().empty())
            throw ApiError(400, "'topic' must be a non-empty text");
        Json event = Json::object();
        event["topic"] = *topic;
        for (const char *key : {"title", "body"}) {
            const auto it = body.find(key);
            if (it != body.end() && !it->is_string() && !it->is_null())
                throw ApiError(400, std::string("'") + key + "' must be a text");
            event[key] = it == body.end() ? Json(nullptr) : *it;
        }
        const auto data = body.find("data");
        event["data"] = data == body.end() ? Json::object() : *data;
        const std::size_t delivered = m_push.publish(topic->get<std::string>(), event.dump());
        answerJson(response, 200, Json{{"delivered", delivered}, {"message", "Published"}});
    }));

    // Media: no API key, players and PDF viewers fetch these addresses directly.
    server.Get(R"(/public/uploads/uploads/(.+))", [this](const httplib::Request &request, httplib::Response &response) {
        m_media.serve(request, response, request.matches[1]);
    });
}

} // namespace qnservice
