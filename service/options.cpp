#include "options.h"

#include <charconv>
#include <stdexcept>

namespace qnservice {

namespace {

int parseNumber(const std::string &option, const std::string &text, int min, int max)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
        throw std::invalid_argument(option + " needs a number from " + std::to_string(min) + " to "
                                    + std::to_string(max));
    return v;
}

} // namespace

const char *Options::usage()
{
    return "usage: qn-service --listen HOST:PORT --db FILE --media DIR --api-key KEY\n"
           "                  [--public-url URL] [--demo] [--fast-hash] [--push-keepalive-ms MS]\n"
           "  --listen HOST:PORT   address to serve on; port 0 picks a free port\n"
           "  --db FILE            SQLite database (created when missing)\n"
           "  --media DIR          folder of uploaded files, served under public/uploads/uploads/\n"
           "  --api-key KEY        key every API request must carry in X-API-KEY\n"
           "  --public-url URL     public root address (default: the listen address)\n"
           "  --demo               seed demo data into an empty database\n"
           "  --fast-hash          cheap password hashing (tests only)\n"
           "  --push-keepalive-ms  interval of keep-alive comments on push streams (default 15000)\n";
}

Options Options::parse(const std::vector<std::string> &args)
{
    Options o;
    bool haveListen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size())
                throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--listen") {
            const std::string listen = value();
            const auto colon = listen.rfind(':');
            if (colon == std::string::npos || colon == 0)
                throw std::invalid_argument("--listen needs HOST:PORT");
            o.host = listen.substr(0, colon);
            if (o.host.size() > 2 && o.host.front() == '[' && o.host.back() == ']')
                o.host = o.host.substr(1, o.host.size() - 2);
            o.port = parseNumber(a, listen.substr(colon + 1), 0, 65535);
            haveListen = true;
        } else if (a == "--db") {
            o.database = value();
        } else if (a == "--media") {
            o.mediaDir = value();
        } else if (a == "--api-key") {
            o.apiKey = value();
        } else if (a == "--public-url") {
            o.publicUrl = value();
            if (o.publicUrl.rfind("http://", 0) != 0 && o.publicUrl.rfind("https://", 0) != 0)
                throw std::invalid_argument("--public-url must start with http:// or https://");
            if (o.publicUrl.back() != '/')
                o.publicUrl += '/';
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--fast-hash") {
            o.fastHash = true;
        } else if (a == "--push-keepalive-ms") {
            o.pushKeepAlive = std::chrono::milliseconds(parseNumber(a, value(), 50, 3600000));
        } else if (a == "--bench-fill") {
            o.benchFill = parseNumber(a, value(), 1, 10000000);
        } else {
            throw std::invalid_argument("unknown option " + a);
        }
    }
    if (!haveListen || o.database.empty() || o.mediaDir.empty() || o.apiKey.empty())
        throw std::invalid_argument("--listen, --db, --media and --api-key are required");
    return o;
}

} // namespace qnservice
