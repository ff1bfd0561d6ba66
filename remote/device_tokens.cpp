/*
 * Draws random bytes from the kernel and writes them as text, in hexadecimal for a pairing code
 * and in a 64-character alphabet for a device token; it also hashes tokens and compares secrets. A
 * failure of the random source or of the hash comes back as an empty string, which callers have to
 * check for before they use the result.
 */
#include "remote/device_tokens.h"

#include <cstddef>
#include <cstdint>

#include <gnutls/crypto.h>
#include <sys/random.h>

namespace {

bool RandomBytes(unsigned char* bytes, std::size_t count)
{
    std::size_t filled = 0;
    // getrandom may deliver fewer bytes than asked for, so the loop goes on behind those already
    // there.
    while (filled < count) {
        const ssize_t got = getrandom(bytes + filled, count - filled, 0);
        if (got <= 0)
            return false;
        filled += static_cast<std::size_t>(got);
    }
    return true;
}

std::string Hex(const unsigned char* bytes, std::size_t count)
{
    static const char DIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        text += DIGITS[bytes[i] >> 4];
        text += DIGITS[bytes[i] & 0x0F];
    }
    return text;
}

} // namespace

std::string NewPairingCode()
{
    unsigned char bytes[16];
    if (!RandomBytes(bytes, sizeof bytes))
        return {};
    return Hex(bytes, sizeof bytes);
}

std::string NewDeviceToken()
{
    static const char ALPHABET[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    unsigned char bytes[33];
    if (!RandomBytes(bytes, sizeof bytes))
        return {};
    // 33 bytes are 44 characters of 6 bits; the first 43 carry 258 bits.
    std::string token;
    // Eleven rounds, each turning 3 bytes into four 6-bit indexes, highest bits first: the bytes
    // 0, 0, 1 give "AAAB".
    for (std::size_t i = 0; i < sizeof bytes; i += 3) {
        const std::uint32_t group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            token += ALPHABET[(group >> shift) & 0x3F];
    }
    token.resize(43);
    return token;
}

std::string TokenHash(std::string_view token)
{
    unsigned char digest[32];
    if (gnutls_hash_fast(GNUTLS_DIG_SHA256, token.data(), token.size(), digest) != 0)
        return {};
    return "sha256:" + Hex(digest, sizeof digest);
}

bool SameSecret(std::string_view a, std::string_view b)
{
    // Different lengths return at once; the loop below runs to the end wherever the first
    // difference lies.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}
