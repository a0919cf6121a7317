/*
 * Wraps libsodium for password hashes, random UUIDs and comparison of secrets. A PasswordHasher
 * fixes the argon2id cost at construction. hash produces libsodium's self-describing encoded
 * string, which carries its own parameters, and verify checks a password against such a string.
 * The free functions do not depend on the hasher.
 */
#include "password_hasher.h"

#include <sodium.h>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace qnservice {

PasswordHasher::PasswordHasher(bool fast)
    : m_opsLimit(fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE)
    , m_memLimit(fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE)
{}

std::string PasswordHasher::hash(const std::string &password) const
{
    std::array<char, crypto_pwhash_STRBYTES> out{};
    if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), m_opsLimit, m_memLimit,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    // The encoded hash is NUL-terminated inside the zero-filled buffer, so the string ends there.
    return std::string(out.data());
}

bool PasswordHasher::verify(const std::string &storedHash, const std::string &password) const
{
    // A stored hash must fit libsodium's fixed buffer together with its terminating NUL. An empty
    // or oversized value is refused without calling into libsodium.
    if (storedHash.empty() || storedHash.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
}

std::string newUuid()
{
    std::array<unsigned char, 16> b{};
    randombytes_buf(b.data(), b.size());
    // Sets the version nibble to 4 and the top two bits of byte 8 to binary 10. This marks a
    // random version-4 UUID, and the remaining 122 bits stay random.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
    // Holds the 36 characters plus snprintf's terminator.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return std::string(text, 36);
}

bool secretsEqual(const std::string &a, const std::string &b)
{
    // Hashing first makes the comparison independent of the lengths too.
    std::array<unsigned char, crypto_generichash_BYTES> ha{}, hb{};
    crypto_generichash(ha.data(), ha.size(), reinterpret_cast<const unsigned char *>(a.data()), a.size(),
                       nullptr, 0);
    crypto_generichash(hb.data(), hb.size(), reinterpret_cast<const unsigned char *>(b.data()), b.size(),
                       nullptr, 0);
    // sodium_memcmp takes the same time wherever the fixed-size digests differ.
    return sodium_memcmp(ha.data(), hb.data(), ha.size()) == 0;
}

} // namespace qnservice
