#pragma once

// The secrets of pairing: the one-time codes a QR code carries and the
// device tokens a paired device presents, made from the kernel's random
// source, and the hashes under which the tokens are kept (never the tokens
// themselves).
#include <string>
#include <string_view>

// 128 random bits as 32 lower-case hexadecimal digits; empty when the
// random source failed.
std::string NewPairingCode();

// 256 random bits, as 43 characters of URL-safe base64 (a cookie value and
// a bearer token alike); empty when the random source failed.
std::string NewDeviceToken();

// "sha256:" and the token's SHA-256 in hexadecimal.
std::string TokenHash(std::string_view token);

// Compares two texts in a time that does not depend on where they differ.
bool SameSecret(std::string_view a, std::string_view b);
