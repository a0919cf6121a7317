#pragma once

// argon2id password hashes through libsodium. The fast profile (tests only)
// uses the smallest parameters libsodium accepts.

#include <string>

namespace qnservice {

class PasswordHasher
{
public:
    explicit PasswordHasher(bool fast);

    std::string hash(const std::string &password) const;
    bool verify(const std::string &storedHash, const std::string &password) const;

private:
    unsigned long long m_opsLimit;
    std::size_t m_memLimit;
};

// Random version-4 UUID in its 36-character text form.
std::string newUuid();

// Compares two secrets in time independent of where they differ.
bool secretsEqual(const std::string &a, const std::string &b);

} // namespace qnservice
