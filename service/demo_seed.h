#pragma once

// The demo catalogue that `qn-service --demo` puts into an empty database: a
// small engineering catalogue with pictures, PDF notes and question papers, a
// short recorded class, live classes, banners, a free and a paid mock test, an
// announcement, the configuration record, an administrator and a student.
//
// Building it touches no database: it writes the media files and returns the
// records as the app would send them, which the service then stores through
// its normal path (hashing the users' plain-text passwords on the way).

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct DemoSeed
{
    // Endpoint and record, parents before children.
    std::vector<std::pair<std::string, nlohmann::ordered_json>> records;
    // Printed by the service at start: the configuration record id and the
    // two accounts with their passwords, plus any media that could not be made.
    std::vector<std::string> lines;
};

// The demo accounts' passwords. The defaults are the ones the README prints;
// QN_DEMO_ADMIN_PASSWORD and QN_DEMO_STUDENT_PASSWORD replace them, and a
// replaced password is never printed.
struct DemoCredentials
{
    std::string adminPassword = "quenlo-admin";
    std::string studentPassword = "quenlo-student";
    bool adminFromEnvironment = false;
    bool studentFromEnvironment = false;

    static DemoCredentials fromEnvironment();
};

// Stable identifiers, so documentation and installation settings can name them.
namespace demo_ids {
inline constexpr std::string_view config = "5eed0001-0000-4000-8000-000000000001";
inline constexpr std::string_view admin = "5eed0002-0000-4000-8000-000000000001";
inline constexpr std::string_view student = "5eed0002-0000-4000-8000-000000000002";
inline constexpr std::string_view adminPhone = "+919876500001";
inline constexpr std::string_view studentPhone = "+919876500002";
} // namespace demo_ids

// Writes the media files into mediaDir (created when missing) and refers to
// them as publicUploadsUrl + file name. Media that cannot be made leave their
// link empty (a chapter whose video fails falls back to an external link) and
// add a line saying so; nothing here throws on a media failure. Call it on the
// main thread before any other Qt use: it may create a short-lived
// QGuiApplication (offscreen) for drawing and removes it before returning.
DemoSeed makeDemoSeed(const std::filesystem::path &mediaDir, const std::string &publicUploadsUrl);
DemoSeed makeDemoSeed(const std::filesystem::path &mediaDir, const std::string &publicUploadsUrl,
                      const DemoCredentials &credentials);
