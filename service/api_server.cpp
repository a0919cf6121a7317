/*
 * Serves the record, file, export and push routes on an httplib server. Every request first passes
 * the pre-routing hook, which records its start time, drops Accept-Encoding, gives bodiless
 * requests Content-Length 0 and calls admit. admit checks UTF-8 names, the API key under
 * public/api/ and the declared body size, and tells the current ConnectionStream how many body
 * bytes it may read. Routes run inside guarded, which turns exceptions into JSON answers; the
 * error and exception handlers and the logger finish each request. New records of a watched table
 * are also published through AnnouncementPush.
 */
#include "api_server.h"

#include "answer_text.h"
#include "api_error.h"
#include "connection_stream.h"
#include "csv_writer.h"
#include "json_input.h"
#include "list_query.h"
#include "paginator.h"
#include "service_log.h"
#include "utf8.h"

#include <charconv>
#include <cstdio>
#include <fstream>

namespace qnservice {

namespace {

using HandlerResponse = httplib::Server::HandlerResponse;

constexpr std::string_view apiPrefix = "/public/api/";
// Uploads under this prefix get the larger multipart limit in admit; every other API path gets
// maxJsonBody.
constexpr std::string_view uploadPrefix = "/public/api/file/";

// Set by the pre-routing hook, then read and reset by the logger on the thread that handles the
// request; a zero time point is logged as 0.0ms.
thread_local std::chrono::steady_clock::time_point t_requestStart{};

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

void answerJsonText(httplib::Response &response, int status, std::string text)
{
    response.status = status;
    // Moved in: set_content would copy it.
    response.body = std::move(text);
    // set_header adds a header rather than replacing one, so any earlier Content-Type is removed
    // first to avoid sending two.
    response.headers.erase("Content-Type");
    response.set_header("Content-Type", "application/json");
}

// Answers never fail to be written: text that is not UTF-8 (stored before it
// was refused at the door) is answered with replacement characters.
void answerJson(httplib::Response &response, int status, const Json &body)
{
    try {
        answerJsonText(response, status, answerText(body));
    } catch (...) {
        response.status = 500;
        response.set_content(R"({"message":"internal error"})", "application/json");
    }
}

void answerMessage(httplib::Response &response, int status, const std::string &message)
{
    answerJson(response, status, Json{{"message", message}});
}

// The connection cannot carry another request after this answer.
void closeAfter(httplib::Response &response)
{
    // The header tells the client, and the stream is marked to close after this answer, because
    // the rest of the request may still be unread on the connection.
    response.set_header("Connection", "close");
    if (ConnectionStream *stream = ConnectionStream::current())
        stream->closeAfterAnswer();
}

const Table &tableOf(const std::string &endpoint)
{
    const Table *table = Schema::table(endpoint);
    if (!table)
        throw ApiError(400, "unknown endpoint '" + endpoint + "'");
    return *table;
}

JsonInput parseBody(const httplib::Request &request)
{
    // The size is checked before parsing, so an oversized body is refused with 413 without being
    // parsed.
    if (request.body.size() > ApiServer::maxJsonBody)
        throw ApiError(413, "the body is too large");
    return JsonInput::parse(request.body);
}

std::string queryOf(const httplib::Request &request)
{
    // The query is taken from the raw target, since request.path excludes it; with no '?' it is
    // empty.
    const auto mark = request.target.find('?');
    return mark == std::string::npos ? std::string() : request.target.substr(mark + 1);
}

// Runs a route, turning refusals and failures into JSON answers.
template<typename Fn>
auto guarded(Fn fn)
{
    // The route is copied into the returned handler. An ApiError keeps its status and message,
    // adding Retry-After when it asks for a delay. Any other std::exception is logged and answered
    // as a bare 500, so its text never reaches the client.
    return [fn](const httplib::Request &request, httplib::Response &response) {
        try {
            fn(request, response);
        } catch (const ApiError &e) {
            answerMessage(response, e.status(), e.what());
            if (e.retryAfterSeconds() > 0)
                response.set_header("Retry-After", std::to_string(e.retryAfterSeconds()));
        } catch (const std::exception &e) {
            logLine("error: " + request.method + " " + request.path + ": " + e.what());
            answerMessage(response, 500, "internal error");
        }
    };
}

std::string cellText(const Json &v)
{
    // A null becomes an empty cell and a string its raw text without quotes; anything else is its
    // JSON text, e.g. true gives true and [1,2] gives [1,2].
    if (v.is_null())
        return {};
    if (v.is_string())
        return v.get<std::string>();
    return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<std::uint64_t> parseLength(const std::string &text)
{
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Only a whole unsigned decimal is accepted: an empty text, a sign, trailing characters as in
    // 12a, or a value past 64 bits all give nullopt.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

// Every topics pair counts; each value is split on commas and trimmed of spaces, and empty pieces
// are dropped. For a, b,,a the pieces are a, b, an empty one and a, giving {a, b}; the loop stops
// once start passes the end.
std::set<std::string> topicsOf(const QueryPairs &pairs)
{
    std::set<std::string> topics;
    for (const auto &[key, value] : pairs) {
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
    return topics;
}

} // namespace

ApiServer::ApiServer(ApiSettings settings, RecordStore &store, MediaFiles &media, PushHub &push)
    : m_settings(std::move(settings))
    , m_store(store)
    , m_media(media)
    , m_push(push)
    , m_announcements(push, m_settings.announcePush)
{}

void ApiServer::install(httplib::Server &server)
{
    installHooks(server);
    installRecordRoutes(server);
    installFileRoutes(server);
    installPushRoutes(server);
}

HandlerResponse ApiServer::admit(const Request &request, Response &response) const
{
    // Names arrive percent-encoded; what they decode to must be text.
    bool utf8 = isUtf8(request.path);
    // A key without '=' has no value and only its name is checked; one part that is not UTF-8
    // fails the whole request.
    for (const auto &[key, value] : parseQueryString(queryOf(request)))
        utf8 = utf8 && isUtf8(key) && (!value || isUtf8(*value));
    if (!utf8) {
        closeAfter(response);
        answerMessage(response, 400, "the path and query must be UTF-8 text");
        return HandlerResponse::Handled;
    }

    // Only paths under public/api/ need the key; media and other paths go on without one, but with
    // no body allowed.
    const bool isApi = startsWith(request.path, apiPrefix);
    if (isApi) {
        const std::string key = request.get_header_value("X-API-KEY");
        if (key.empty() || !secretsEqual(key, m_settings.apiKey)) {
            closeAfter(response); // its body (if any) is never read
            answerMessage(response, 401, key.empty() ? "missing API key" : "invalid API key");
            return HandlerResponse::Handled;
        }
    }

    // The body is allowed only now that the route is known, and only up to its limit.
    const std::size_t limit = !isApi             ? 0
        : startsWith(request.path, uploadPrefix) ? maxUploadBody + 1024 * 1024
                                                 : maxJsonBody;
    // The limit is 0 off the API, maxUploadBody plus 1 MiB (68157440) for uploads, and maxJsonBody
    // (1048576) elsewhere. The pre-routing hook has already given bodiless requests Content-Length
    // 0, so they take the length branch.
    std::uint64_t allowed = 0;
    if (request.has_header("Content-Length")) {
        const auto length = parseLength(request.get_header_value("Content-Length"));
        // A declared length over the limit is refused before any body byte is read: Content-Length
        // 2000000 on a JSON route gives 413, while 12a gives 400.
        if (!length || *length > limit) {
            closeAfter(response);
            answerMessage(response, length ? 413 : 400,
                          length ? "the body is too large" : "bad Content-Length");
            return HandlerResponse::Handled;
        }
        allowed = *length;
    } else if (request.has_header("Transfer-Encoding")) {
        // Chunk framing rides on top of the data; the decoded size is checked again by the route.
        allowed = std::uint64_t(limit) * 2 + 4096;
    }
    // For chunked bodies the raw allowance is twice the limit plus 4096, e.g. 2101248 bytes on a
    // JSON route. The stream is told its allowance before the route reads anything.
    if (ConnectionStream *stream = ConnectionStream::current())
        stream->allowBody(allowed);
    return HandlerResponse::Unhandled;
}

void ApiServer::installHooks(httplib::Server &server)
{
    server.set_tcp_nodelay(true);
    server.set_payload_max_length(maxUploadBody + 1024 * 1024); // room for the multipart framing
    server.set_keep_alive_max_count(1000);

    server.set_pre_routing_handler([this](const Request &request, Response &response) {
        t_requestStart = std::chrono::steady_clock::now();
        // httplib's response compression costs far more time than it saves on the
        // small JSON answers here (and would hold back push events), so it is off.
        auto &headers = const_cast<Request &>(request).headers;
        headers.erase("Accept-Encoding");
        // A request with neither a length nor chunks has no body. httplib would
        // read one until the connection closed, and refuse it as too large.
        if (!request.has_header("Content-Length") && !request.has_header("Transfer-Encoding"))
            headers.emplace("Content-Length", "0");
        return admit(request, response);
    });

    // The stream's own refusals are checked first, so a body cut off at its allowance or by its
    // timeout is answered as 413 or 408 rather than with httplib's own status.
    server.set_error_handler(httplib::Server::HandlerWithResponse([](const Request &, Response &response) {
        const ConnectionStream *stream = ConnectionStream::current();
        if (stream && stream->bodyOverLimit()) {
            closeAfter(response);
            answerMessage(response, 413, "the body is too large");
            return HandlerResponse::Handled;
        }
        if (stream && stream->bodyTimedOut()) {
            closeAfter(response);
            answerMessage(response, 408, "the body took too long");
            return HandlerResponse::Handled;
        }
        // An answer that already has a body or a Content-Range header is left as the route or
        // server made it.
        if (!response.body.empty() || response.has_header("Content-Range"))
            return HandlerResponse::Unhandled;
        // A request httplib could not parse leaves its remains unread on the connection.
        if (response.status == 400 || response.status == 414)
            closeAfter(response);
        const char *message = response.status == 404 ? "not found"
            : response.status == 413                 ? "the body is too large"
            : response.status == 405                 ? "method not allowed"
                                                     : "bad request";
        answerMessage(response, response.status, message);
        return HandlerResponse::Handled;
    }));

    // Reached only by exceptions that escape a route, such as those from the unguarded media route
    // or those not derived from std::exception; the exception itself is not inspected.
    server.set_exception_handler([](const Request &request, Response &response, std::exception_ptr) {
        logLine("error: " + request.method + " " + request.path + ": unexpected exception");
        answerMessage(response, 500, "internal error");
    });

    // One line per request; never the query string, headers or body (they carry keys and passwords).
    server.set_logger([](const Request &request, const Response &response) {
        const auto start = t_requestStart;
        const double ms = start == std::chrono::steady_clock::time_point{}
            ? 0.0
            : std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        t_requestStart = {};
        char figures[48];
        std::snprintf(figures, sizeof figures, " %d %.1fms", response.status, ms);
        logLine(request.method + " " + escapedForLog(request.path) + figures);
    });
}

void ApiServer::installRecordRoutes(httplib::Server &server)
{
    const std::string rest = R"(/public/api/rest/([^/]+))";
    const std::string restOne = R"(/public/api/rest/([^/]+)/([^/]+))";

    auto list = guarded([this](const Request &request, Response &response) {
        const std::string endpoint = request.matches[1];
        const Table &table = tableOf(endpoint);
        const ListQuery query = ListQuery::parse(table, parseQueryString(queryOf(request)));
        const ListPage page = m_store.list(table, query);
        // The page text is written directly by pageAnswer rather than built as Json, and PATCH
        // answers with the same list as GET.
        answerJsonText(response, 200,
                       pageAnswer(apiBase() + "rest/" + endpoint, query.page, query.perPage, page.total,
                                  page.count, page.data));
    });
    server.Get(rest, list);
    server.Patch(rest, list);

    server.Get(restOne, guarded([this](const Request &request, Response &response) {
                   const Table &table = tableOf(request.matches[1]);
                   auto record = m_store.get(table, request.matches[2]);
                   // A missing record is 404, whereas an unknown endpoint is refused by tableOf
                   // with 400.
                   if (!record)
                       throw ApiError(404, "record not found");
                   answerJson(response, 200, Json{{"data", std::move(*record)}, {"message", "Record found"}});
               }));

    server.Put(
        restOne, guarded([this](const Request &request, Response &response) {
            const Table &table = tableOf(request.matches[1]);
            const JsonInput body = parseBody(request);
            // Newness is decided by looking the record up before put stores it, and only for a
            // watched table, so other tables cost no extra read. The first PUT of an id is
            // announced; a later one is not.
            const bool isNew = m_announcements.watches(table) && !m_store.get(table, request.matches[2]);
            answerJson(response, 200,
                       Json{{"data", announced(table, m_store.put(table, request.matches[2], body), isNew)},
                            {"message", "Record saved"}});
        }));

    server.Post(rest, guarded([this](const Request &request, Response &response) {
                    const Table &table = tableOf(request.matches[1]);
                    const JsonInput body = parseBody(request);
                    // A POST always creates, so its record is always passed as new.
                    answerJson(response, 201,
                               Json{{"data", announced(table, m_store.create(table, body), true)},
                                    {"message", "Record created"}});
                }));

    server.Delete(restOne, guarded([this](const Request &request, Response &response) {
                      const Table &table = tableOf(request.matches[1]);
                      if (!m_store.remove(table, request.matches[2]))
                          throw ApiError(404, "record not found");
                      answerJson(response, 200, Json{{"data", true}, {"message", "Record deleted"}});
                  }));
}

Json ApiServer::announced(const Table &table, Json record, bool isNew)
{
    if (isNew && m_announcements.watches(table))
        m_announcements.created(record);
    return record;
}

void ApiServer::installFileRoutes(httplib::Server &server)
{
    // This route takes a ContentReader, so the body is streamed rather than buffered; guarded is
    // applied inside so the reader can be captured by reference for this call.
    server.Post(R"(/public/api/file/([^/]+))",
                [this](const Request &request, Response &response, const httplib::ContentReader &reader) {
                    guarded([&](const Request &, Response &) { upload(request, response, reader); })(
                        request, response);
                });
    server.Get(R"(/public/api/export/([^/]+))",
               guarded([this](const Request &request, Response &response) { exportCsv(request, response); }));

    // Media: no API key, players and PDF viewers fetch these addresses directly.
    server.Get(R"(/public/uploads/uploads/(.+))", [this](const Request &request, Response &response) {
        m_media.serve(request, response, request.matches[1]);
    });
}

void ApiServer::installPushRoutes(httplib::Server &server)
{
    server.Get("/public/api/push/subscribe",
               guarded([this](const Request &request, Response &response) { subscribe(request, response); }));
    server.Post("/public/api/push/publish",
                guarded([this](const Request &request, Response &response) { publish(request, response); }));
}

void ApiServer::upload(const Request &request, Response &response, const httplib::ContentReader &reader)
{
    tableOf(request.matches[1]);
    if (!request.is_multipart_form_data())
        throw ApiError(400, "the upload must be multipart form data");

    // The file streams into a hidden temporary name and is renamed once complete.
    const std::filesystem::path temp = m_media.dir() / MediaFiles::partialName(newUuid());
    std::ofstream out;
    std::string part, uuid, fileName;
    bool hasFile = false;
    std::size_t received = 0;
    bool tooLarge = false;
    const bool ok = reader(
        [&](const httplib::MultipartFormData &header) {
            part = header.name;
            if (part == "file") {
                // A second file part aborts the read, and so does a file that cannot be opened.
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
                // Only the bytes of the file part count toward maxUploadBody; parts other than
                // file and uuid are read and discarded.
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
        const ConnectionStream *stream = ConnectionStream::current();
        // A body cut off by the stream's own limit also counts as too large; anything else is 400,
        // with a message that depends on whether a file part was seen.
        if (tooLarge || (stream && stream->bodyOverLimit()))
            throw ApiError(413, "the file is too large");
        throw ApiError(400, hasFile ? "the upload could not be read" : "the upload has no part 'file'");
    }
    const std::string name = MediaFiles::storedName(uuid, fileName);
    // A failed rename removes the temporary file and ends as a 500 through guarded.
    std::filesystem::rename(temp, m_media.dir() / name, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        throw std::runtime_error("cannot store the upload");
    }
    answerJson(response, 200, Json{{"url", uploadsBase() + name}, {"message", "File uploaded"}});
}

void ApiServer::exportCsv(const Request &request, Response &response)
{
    const Table &table = tableOf(request.matches[1]);
    // The header row holds the visible column names, and each record adds one row of cells in the
    // same order; the whole CSV is built in memory before it is answered.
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
}

void ApiServer::subscribe(const Request &request, Response &response)
{
    std::set<std::string> topics = topicsOf(parseQueryString(queryOf(request)));
    // No usable topic gives 400; a refused subscription gives 503 with Retry-After 5.
    if (topics.empty())
        throw ApiError(400, "name at least one topic in 'topics'");
    auto subscription = m_push.subscribe(std::move(topics));
    if (!subscription)
        throw ApiError(503, "too many push subscribers", 5);
    const auto keepAlive = m_settings.pushKeepAlive;
    response.status = 200;
    response.set_header("Cache-Control", "no-cache");
    response.set_header("X-Accel-Buffering", "no");
    // Exactly "text/event-stream": the server never compresses that type, so events leave at once.
    response.set_chunked_content_provider(
        "text/event-stream",
        [subscription, keepAlive, first = true](std::size_t, httplib::DataSink &sink) mutable {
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
}

void ApiServer::publish(const Request &request, Response &response)
{
    const JsonInput input = parseBody(request);
    const Json &body = input.value();
    if (!body.is_object())
        throw ApiError(400, "the body must be a JSON object");
    const auto topic = body.find("topic");
    // The topic must be a non-empty string; title and body may be absent or null, both becoming
    // null, but any other kind is refused.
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
    // data passes through as any JSON value, defaulting to an empty object; delivered is the
    // subscriber count that publish returns.
    event["data"] = data == body.end() ? Json::object() : *data;
    const std::size_t delivered = m_push.publish(topic->get<std::string>(), event.dump());
    answerJson(response, 200, Json{{"delivered", delivered}, {"message", "Published"}});
}

} // namespace qnservice
