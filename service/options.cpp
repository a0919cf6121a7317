/*
 * Turns qn-service's command-line arguments into an Options value, starting from the struct's
 * defaults and checking each value as it is read. parse walks the arguments once, taking an
 * option's value from the argument after it, and only after the loop checks that the required
 * options are there and that exactly one API key source was given. Any problem throws
 * std::invalid_argument with a message meant for the user. The environment key is recorded before
 * the arguments are read, so it comes first in the list of key sources.
 */
#include "options.h"

#include <charconv>
#include <fstream>
#include <stdexcept>

namespace qnservice {

namespace {

// Accepts only a whole decimal integer within [min, max]. from_chars must consume the entire text,
// so "80x", " 80", "+80" and an empty text all throw, and so does a value outside int range, which
// sets ec. Example: "--listen h:70000" fails with the "from 0 to 65535" message.
int parseNumber(const std::string &option, const std::string &text, int min, int max)
{
    int v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
        throw std::invalid_argument(option + " needs a number from " + std::to_string(min) + " to "
                                    + std::to_string(max));
    return v;
}

// The first line of the file, without surrounding white space.
std::string readKeyFile(const std::string &path)
{
    // Only the first line is read, so a trailing newline and any later lines are ignored. A blank
    // or all-white-space first line gives an empty key, which parse then rejects as empty.
    std::ifstream in(path);
    if (!in)
        throw std::invalid_argument("cannot read the API key file " + path);
    std::string line;
    std::getline(in, line);
    const char *space = " \t\r\n\f\v";
    const auto first = line.find_first_not_of(space);
    // Trims both ends: "  abc \r" becomes "abc". find_last_not_of cannot be npos here, because
    // first already found a non-space character.
    return first == std::string::npos ? std::string()
                                      : line.substr(first, line.find_last_not_of(space) - first + 1);
}

} // namespace

const char *Options::usage()
{
    return "usage: qn-service --listen HOST:PORT --db FILE --media DIR (--api-key-file FILE | --api-key "
           "KEY)\n"
           "                  [--public-url URL] [--demo] [--fast-hash] [--push-keepalive-ms MS]\n"
           "                  [--announce-push]\n"
           "                  [--max-connections-per-address N] [--password-checks N]\n"
           "  --listen HOST:PORT   address to serve on; port 0 picks a free port\n"
           "  --db FILE            SQLite database (created when missing)\n"
           "  --media DIR          folder of uploaded files, served under public/uploads/uploads/\n"
           "  --api-key-file FILE  file whose first line is the key every API request must\n"
           "                       carry in X-API-KEY\n"
           "  --api-key KEY        the key itself (visible to other users in ps); or set\n"
           "                       QN_SERVICE_API_KEY instead of either option\n"
           "  --public-url URL     public root address (default: the listen address)\n"
           "  --demo               seed demo data into an empty database\n"
           "  --fast-hash          cheap password hashing (tests only)\n"
           "  --push-keepalive-ms  interval of keep-alive comments on push streams (default 15000)\n"
           "  --announce-push      publish every new announcement to the push topic \"promo\"\n"
           "  --max-connections-per-address N\n"
           "                       open connections one client address may hold (default 256)\n"
           "  --password-checks N  password hashes computed at once, beyond that 503\n"
           "                       (default: one per core)\n";
}

Options Options::parse(const std::vector<std::string> &args,
                       const std::optional<std::string> &keyFromEnvironment)
{
    Options o;
    bool haveListen = false;
    // Where the key came from, for the messages; more than one source is refused
    // so that a forgotten variable never silently overrides the intended key.
    std::vector<std::string> keySources;
    if (keyFromEnvironment) {
        keySources.push_back(apiKeyVariable);
        o.apiKey = *keyFromEnvironment;
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // value() advances i past the argument it consumes, so the loop's own ++i lands on the
        // next option. An option given as the last argument has no value and throws.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size())
                throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--listen") {
            const std::string listen = value();
            // rfind splits at the last colon, so an IPv6 host keeps its own colons: "[::1]:8080"
            // gives host "::1" and port 8080. A colon at position 0 means an empty host. An empty
            // port text fails in parseNumber.
            const auto colon = listen.rfind(':');
            if (colon == std::string::npos || colon == 0)
                throw std::invalid_argument("--listen needs HOST:PORT");
            o.host = listen.substr(0, colon);
            // Brackets are stripped only when something lies between them, so "[]" stays as the
            // host text.
            if (o.host.size() > 2 && o.host.front() == '[' && o.host.back() == ']')
                o.host = o.host.substr(1, o.host.size() - 2);
            // Port 0 is accepted and asks the system for a free port, as usage describes.
            o.port = parseNumber(a, listen.substr(colon + 1), 0, 65535);
            haveListen = true;
        } else if (a == "--db") {
            o.database = value();
        } else if (a == "--media") {
            o.mediaDir = value();
        } else if (a == "--api-key") {
            o.apiKey = value();
            // Each occurrence is recorded, so "--api-key a --api-key b" also counts as two sources
            // and is refused.
            keySources.push_back(a);
        } else if (a == "--api-key-file") {
            o.apiKey = readKeyFile(value());
            keySources.push_back(a);
        } else if (a == "--public-url") {
            o.publicUrl = value();
            // rfind with position 0 acts as a prefix test. Because one of the prefixes matched,
            // publicUrl is not empty when back() is called below.
            if (o.publicUrl.rfind("http://", 0) != 0 && o.publicUrl.rfind("https://", 0) != 0)
                throw std::invalid_argument("--public-url must start with http:// or https://");
            if (o.publicUrl.back() != '/')
                o.publicUrl += '/';
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--fast-hash") {
            o.fastHash = true;
        } else if (a == "--announce-push") {
            o.announcePush = true;
        } else if (a == "--push-keepalive-ms") {
            o.pushKeepAlive = std::chrono::milliseconds(parseNumber(a, value(), 50, 3600000));
        } else if (a == "--max-connections-per-address") {
            o.connectionsPerAddress = static_cast<std::size_t>(parseNumber(a, value(), 1, 100000));
        } else if (a == "--password-checks") {
            o.passwordChecks = static_cast<std::size_t>(parseNumber(a, value(), 1, 1024));
        } else if (a == "--bench-fill") {
            o.benchFill = parseNumber(a, value(), 1, 10000000);
        } else {
            throw std::invalid_argument("unknown option " + a);
        }
    }
    // These checks come after the loop, so options may appear in any order. A repeated --db,
    // --media or --listen simply overwrites the earlier value.
    if (!haveListen || o.database.empty() || o.mediaDir.empty())
        throw std::invalid_argument("--listen, --db and --media are required");
    if (keySources.empty())
        throw std::invalid_argument(std::string("no API key: give --api-key-file FILE, set ") + apiKeyVariable
                                    + " or give --api-key KEY");
    if (keySources.size() > 1) {
        std::string given;
        for (const std::string &source : keySources)
            given += (given.empty() ? "" : " and ") + source;
        throw std::invalid_argument("the API key is given more than once (" + given
                                    + "); give exactly one of "
                                      "--api-key-file, "
                                    + apiKeyVariable + " and --api-key");
    }
    // Reached only with exactly one source, so the message can name it. This catches, for example,
    // a set but empty environment variable or an empty key file.
    if (o.apiKey.empty())
        throw std::invalid_argument("the API key from " + keySources.front() + " is empty");
    return o;
}

} // namespace qnservice
