#pragma once

// The media folder: names for uploaded files that cannot leave it, and
// serving its files over HTTP with byte ranges, streamed from disk.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace qnservice {

struct ByteRange
{
    enum class Kind { Whole, Part, Unsatisfiable };
    Kind kind = Kind::Whole;
    std::uint64_t first = 0;
    std::uint64_t last = 0; // inclusive
};

// One "bytes=" range against a file of size bytes. Several ranges, other units
// and malformed headers give Whole (serving the whole file is always allowed).
ByteRange parseRange(const std::string &header, std::uint64_t size);

class MediaFiles
{
public:
    explicit MediaFiles(std::filesystem::path dir);

    const std::filesystem::path &dir() const { return m_dir; }

    // uuid with every character outside [A-Za-z0-9_-] replaced, plus the
    // lower-case extension of the uploaded file name when it is a plain one.
    static std::string storedName(const std::string &uuid, const std::string &fileName);

    // The hidden name an upload in progress is written under.
    static std::string partialName(const std::string &stem) { return "." + stem + ".part"; }
    // Removes uploads that were in progress when the service last ended; answers how many.
    std::size_t removeLeftovers() const;

    // GET/HEAD of one file by name; 404 for anything that is not a plain file in the folder.
    void serve(const httplib::Request &request, httplib::Response &response, const std::string &name) const;

private:
    std::filesystem::path m_dir;
};

std::string contentTypeFor(const std::string &fileName);
// Types a browser runs scripts in when it shows them.
bool isActiveContent(const std::string &contentType);

} // namespace qnservice
