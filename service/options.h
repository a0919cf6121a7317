#pragma once

// qn-service's command line.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qnservice {

// The environment variable that carries the API key out of sight of ps.
inline constexpr const char *apiKeyVariable = "QN_SERVICE_API_KEY";

struct Options
{
    std::string host = "127.0.0.1";
    int port = 0;
    std::filesystem::path database;
    std::filesystem::path mediaDir;
    std::string apiKey;
    std::string publicUrl; // public root address; empty: the listen address
    bool demo = false;
    bool fastHash = false;
    std::chrono::milliseconds pushKeepAlive{15000};
    bool announcePush = false; // new announcements also go to the push topic "promo"
    std::size_t connectionsPerAddress = 256;
    std::size_t passwordChecks = 0; // at once; 0: one per core
    int benchFill = 0; // development aid: bulk rows for the list benchmark

    // The API key comes from exactly one of --api-key, --api-key-file and the
    // environment variable (keyFromEnvironment: its value when set). Throws
    // std::invalid_argument with a message for the user.
    static Options parse(const std::vector<std::string> &args,
                         const std::optional<std::string> &keyFromEnvironment = std::nullopt);
    static const char *usage();
};

} // namespace qnservice
