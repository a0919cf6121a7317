#pragma once

// Addresses of the service's own uploads are stored relative to the service
// ("/public/uploads/uploads/<name>") and answered under the current public
// root, so that stored records keep working when the service moves to another
// port or public address. Any other text passes through unchanged.

#include <string>
#include <string_view>

namespace qnservice {

class MediaAddresses
{
public:
    static constexpr std::string_view uploadsPath = "public/uploads/uploads/";

    explicit MediaAddresses(std::string publicRoot = {});

    const std::string &publicRoot() const { return m_publicRoot; }
    std::string uploadsBase() const { return m_publicRoot + std::string(uploadsPath); }

    // An address under this service's uploads base, made relative; others unchanged.
    std::string stored(std::string text) const;
    // A relative address of the uploads, made absolute under the current root.
    std::string answered(std::string text) const;
    // Whether answered(text) is other than text.
    bool answersDifferently(std::string_view text) const;

private:
    std::string m_publicRoot; // ends with '/'
};

} // namespace qnservice
