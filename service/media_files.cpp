/*
 * Stores and serves uploaded files in one folder. storedName derives a file name from a record id
 * and the client's file name, and removeLeftovers deletes hidden files ending in ".part". serve
 * answers a request with the whole file or a single byte range worked out by parseRange, and
 * streams the body through an httplib content provider. contentTypeFor and isActiveContent choose
 * the Content-Type and decide whether the response is sandboxed.
 */
#include "media_files.h"

#include "password_hasher.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <memory>

namespace qnservice {

namespace {

std::optional<std::uint64_t> parseUnsigned(const std::string &text)
{
    std::uint64_t v = 0;
    // from_chars for an unsigned type takes no sign, so "-1" and "+1" are refused along with empty
    // input or trailing text.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return v;
}

std::string trimmed(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

void notFound(httplib::Response &response)
{
    response.status = 404;
    response.set_content(R"({"message":"file not found"})", "application/json");
}

} // namespace

ByteRange parseRange(const std::string &header, std::uint64_t size)
{
    ByteRange whole;
    const std::string rangeHeader = trimmed(header);
    // Anything other than a single "bytes=a-b" range, including several ranges or unreadable
    // numbers, is answered as the whole file rather than refused.
    if (rangeHeader.rfind("bytes=", 0) != 0)
        return whole;
    const std::string set = trimmed(rangeHeader.substr(6));
    if (set.find(',') != std::string::npos)
        return whole;
    const auto dash = set.find('-');
    if (dash == std::string::npos)
        return whole;
    const std::string a = trimmed(set.substr(0, dash));
    const std::string b = trimmed(set.substr(dash + 1));

    ByteRange out;
    out.kind = ByteRange::Kind::Part;
    if (a.empty()) {
        // Suffix: the last n bytes.
        const auto n = parseUnsigned(b);
        if (!n)
            return whole;
        // For a suffix range on size 300, "bytes=-500" gives 0..299 and "bytes=-100" gives
        // 200..299; "-0", or any suffix on an empty file, is unsatisfiable.
        if (*n == 0 || size == 0)
            return {ByteRange::Kind::Unsatisfiable, 0, 0};
        out.first = size - std::min(*n, size);
        out.last = size - 1;
        return out;
    }
    const auto first = parseUnsigned(a);
    if (!first)
        return whole;
    std::optional<std::uint64_t> last;
    if (!b.empty()) {
        last = parseUnsigned(b);
        // A last byte before the first one makes the header ignored rather than unsatisfiable.
        if (!last || *last < *first)
            return whole;
    }
    // A start at or past the end is unsatisfiable, and an end past it is clamped, so with size
    // 1000 "bytes=900-5000" gives 900..999 and "bytes=100-" gives 100..999.
    if (*first >= size)
        return {ByteRange::Kind::Unsatisfiable, 0, 0};
    out.first = *first;
    out.last = last ? std::min(*last, size - 1) : size - 1;
    return out;
}

MediaFiles::MediaFiles(std::filesystem::path dir) : m_dir(std::move(dir)) {}

std::size_t MediaFiles::removeLeftovers() const
{
    std::size_t removed = 0;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(m_dir, ec)) {
        const std::string name = entry.path().filename().string();
        // Only hidden names with at least one character between the leading dot and ".part", such
        // as ".x.part", match; if the folder can't be opened, the iteration simply yields no
        // entries.
        const bool partial =
            name.size() > 6 && name.front() == '.' && name.compare(name.size() - 5, 5, ".part") == 0;
        std::error_code removeError;
        // Errors on a single entry are swallowed, so one file that can't be removed doesn't stop
        // the sweep, and the count covers only files actually removed.
        if (partial && entry.is_regular_file(removeError)
            && std::filesystem::remove(entry.path(), removeError))
            ++removed;
    }
    return removed;
}

std::string MediaFiles::storedName(const std::string &uuid, const std::string &fileName)
{
    std::string stem;
    // At most 100 characters of the id are used, and each character other than letters, digits,
    // '-' and '_' becomes '_', so the name can't start with '.' or contain a separator.
    for (char c : uuid.substr(0, 100)) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        stem += plain ? c : '_';
    }
    if (stem.empty())
        stem = newUuid();

    // Only the part after the last '/' or '\' counts; an extension longer than 10 characters, or
    // one with anything but letters and digits, is dropped, and the rest is lower-cased. Id "ab/c"
    // with "C:\pics\Photo.JPG" gives "ab_c.jpg".
    std::string base = fileName;
    if (const auto slash = base.find_last_of("/\\"); slash != std::string::npos)
        base = base.substr(slash + 1);
    std::string extension;
    if (const auto dot = base.rfind('.'); dot != std::string::npos && dot + 1 < base.size()) {
        extension = base.substr(dot + 1);
        const bool plain = extension.size() <= 10
            && std::all_of(extension.begin(), extension.end(),
                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
        if (!plain)
            extension.clear();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    }
    return extension.empty() ? stem : stem + "." + extension;
}

void MediaFiles::serve(const httplib::Request &request, httplib::Response &response,
                       const std::string &name) const
{
    // Only plain names directly inside the folder; hidden files hold uploads in progress.
    const bool plain = !name.empty() && name.front() != '.' && name.find('/') == std::string::npos
        && name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
    if (!plain) {
        notFound(response);
        return;
    }
    const std::filesystem::path file = m_dir / name;
    std::error_code ec;
    // Missing files, folders and filesystem errors all give the same 404.
    if (!std::filesystem::is_regular_file(file, ec)) {
        notFound(response);
        return;
    }
    const std::uint64_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        notFound(response);
        return;
    }

    // httplib would apply the parsed ranges again on top of ours (and mishandles
    // unsatisfiable ones), so the ranges are taken over here.
    const_cast<httplib::Request &>(request).ranges.clear();
    const ByteRange range =
        request.has_header("Range") ? parseRange(request.get_header_value("Range"), size) : ByteRange{};
    response.set_header("Accept-Ranges", "bytes");
    if (range.kind == ByteRange::Kind::Unsatisfiable) {
        response.status = 416;
        response.set_header("Content-Range", "bytes */" + std::to_string(size));
        response.set_content(R"({"message":"range not satisfiable"})", "application/json");
        return;
    }
    const std::string type = contentTypeFor(name);
    // Uploaded pages and pictures with scripts are shown as documents, never run as the service's own.
    if (isActiveContent(type))
        response.set_header("Content-Security-Policy", "sandbox");
    response.set_header("X-Content-Type-Options", "nosniff");
    // parseRange makes every range on an empty file unsatisfiable, so an empty file reaches this
    // point only as a plain 200.
    if (size == 0) {
        response.status = 200;
        response.set_content("", type);
        return;
    }
    std::uint64_t first = 0;
    std::uint64_t length = size;
    if (range.kind == ByteRange::Kind::Part) {
        first = range.first;
        // The bounds are inclusive, so 200..299 is 100 bytes.
        length = range.last - range.first + 1;
        response.status = 206;
        response.set_header("Content-Range",
                            "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) + "/"
                                + std::to_string(size));
    } else {
        response.status = 200;
    }

    // httplib asks for the body in consecutive pieces; the stream keeps its
    // place between them and seeks only when a piece does not follow on.
    struct OpenMedia
    {
        std::ifstream in;
        std::uint64_t at = 0;
    };
    // The stream is shared so it lives as long as the provider lambda that httplib holds, after
    // serve has returned.
    auto media = std::make_shared<OpenMedia>();
    media->in.open(file, std::ios::binary);
    if (!media->in) {
        notFound(response);
        return;
    }
    response.set_content_provider(
        static_cast<std::size_t>(length), type,
        [media, first](std::size_t offset, std::size_t wanted, httplib::DataSink &sink) {
            constexpr std::size_t chunk = 64 * 1024;
            char buffer[chunk];
            // Each call reads at most 64 KiB into a stack buffer; offset counts from the start of
            // the body, so the file position is first + offset.
            const std::size_t n = std::min(wanted, chunk);
            const std::uint64_t from = first + offset;
            // A call that starts where the last read stopped skips the seek; clear() resets the
            // eof and fail flags first so that seekg can take effect.
            if (from != media->at) {
                media->in.clear();
                media->in.seekg(static_cast<std::streamoff>(from));
            }
            media->in.read(buffer, static_cast<std::streamsize>(n));
            const auto got = static_cast<std::size_t>(media->in.gcount());
            media->at = from + got;
            if (got == 0)
                return false; // the file shrank under us
            // Returning false, here or from a failed sink write, ends the transfer.
            return sink.write(buffer, got);
        });
}

std::string contentTypeFor(const std::string &fileName)
{
    std::string ext;
    // The extension is taken after the last dot and lower-cased; a name with no dot, or an
    // unlisted extension such as "gz" in "a.tar.gz", gives application/octet-stream.
    if (const auto dot = fileName.rfind('.'); dot != std::string::npos)
        ext = fileName.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    static const std::pair<const char *, const char *> types[] = {
        {"pdf", "application/pdf"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"svg", "image/svg+xml"},
        {"mp4", "video/mp4"},
        {"m4v", "video/mp4"},
        {"webm", "video/webm"},
        {"mkv", "video/x-matroska"},
        {"mov", "video/quicktime"},
        {"mp3", "audio/mpeg"},
        {"m4a", "audio/mp4"},
        {"ogg", "audio/ogg"},
        {"txt", "text/plain"},
        {"csv", "text/csv"},
        {"json", "application/json"},
        {"html", "text/html; charset=utf-8"},
        {"htm", "text/html; charset=utf-8"},
        {"xhtml", "application/xhtml+xml"},
        {"xml", "application/xml"},
    };
    for (const auto &[e, type] : types) {
        if (ext == e)
            return type;
    }
    return "application/octet-stream";
}

} // namespace qnservice

namespace qnservice {

bool isActiveContent(const std::string &contentType)
{
    // Parameters after ';' are cut first, so "text/html; charset=utf-8" counts as text/html.
    const std::string type = contentType.substr(0, contentType.find(';'));
    return type == "text/html" || type == "image/svg+xml" || type == "application/xhtml+xml"
        || type == "application/xml" || type == "text/xml";
}

} // namespace qnservice
