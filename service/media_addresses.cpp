/*
 * Converts upload addresses between the absolute form answered to clients and the root-relative
 * form that is stored: stored strips this service's uploads base, and answered prefixes the
 * current public root again.
 */
#include "media_addresses.h"

namespace qnservice {

namespace {

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

MediaAddresses::MediaAddresses(std::string publicRoot) : m_publicRoot(std::move(publicRoot)) {}

std::string MediaAddresses::stored(std::string text) const
{
    const std::string base = uploadsBase();
    if (!m_publicRoot.empty() && startsWith(text, base) && text.size() > base.size())
        return "/" + std::string(uploadsPath) + text.substr(base.size());
    return text;
}

bool MediaAddresses::answersDifferently(std::string_view text) const
{
    return text.size() > uploadsPath.size() + 1 && text.front() == '/'
        && startsWith(text.substr(1), uploadsPath);
}

std::string MediaAddresses::answered(std::string text) const
{
    if (answersDifferently(text))
        return m_publicRoot + text.substr(1);
    return text;
}

} // namespace qnservice
