#pragma once

// Bytes as "F5 00 7F", the way the tests spell what goes to the boards.
#include <cstdio>
#include <string>

template <typename Bytes> std::string Hex(const Bytes& bytes)
{
    std::string text;
    for (unsigned char byte : bytes) {
        char piece[4];
        std::snprintf(piece, sizeof piece, "%s%02X", text.empty() ? "" : " ", byte);
        text += piece;
    }
    return text;
}
