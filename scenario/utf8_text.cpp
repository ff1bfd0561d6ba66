#include "scenario/utf8_text.h"

#include <cstring>
#include <string>
#include <limits>

namespace {

void AppendUtf8(std::string& bytes, std::uint32_t code)
{
    if (code < 0x80) {
        bytes += static_cast<char>(code);
    } else if (code < 0x800) {
        bytes += static_cast<char>(0xC0 | (code >> 6));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes += static_cast<char>(0xE0 | (code >> 12));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (code >> 18));
        bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

Utf8Text::Utf8Text(const wxString& text) : Utf8Text()
{
    // Encoded here rather than by the toolkit, which writes half of a
    // surrogate pair as bytes no UTF-8 reader takes back and gives up on the
    // whole text (with an assertion) at a letter past U+10FFFF: either would
    // lose the cell. Such a letter becomes U+FFFD instead.
    std::string utf8;
    utf8.reserve(text.length());
    for (const wxUniChar letter : text) {
        std::uint32_t code = letter.GetValue();
        if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            code = 0xFFFD;
        AppendUtf8(utf8, code);
    }
    Assign(utf8);
}

Utf8Text::Utf8Text(Utf8Text&& other) noexcept
{
    std::memcpy(storage, other.storage, sizeof storage);
    other.SetInlineSize(0);
}

Utf8Text& Utf8Text::operator=(const Utf8Text& other)
{
    if (this != &other)
        Assign(other.Bytes());
    return *this;
}

Utf8Text& Utf8Text::operator=(Utf8Text&& other) noexcept
{
    if (this != &other) {
        Release();
        std::memcpy(storage, other.storage, sizeof storage);
        other.SetInlineSize(0);
    }
    return *this;
}

Utf8Text Utf8Text::FromUtf8(std::string_view bytes)
{
    Utf8Text text;
    text.Assign(bytes);
    return text;
}

Utf8Text::operator wxString() const
{
    const std::string_view bytes = Bytes();
    return wxString::FromUTF8(bytes.data(), bytes.size());
}

std::string_view Utf8Text::Bytes() const
{
    if (!OnHeap())
        return std::string_view(storage, static_cast<unsigned char>(storage[INLINE_BYTES]));
    const char* data = nullptr;
    std::uint32_t size = 0;
    std::memcpy(&data, storage, sizeof data);
    std::memcpy(&size, storage + sizeof data, sizeof size);
    return std::string_view(data, size);
}

void Utf8Text::Assign(std::string_view bytes)
{
    // No cell comes near 4 GB; the length field is 32 bits.
    bytes = bytes.substr(0, std::numeric_limits<std::uint32_t>::max());
    if (bytes.size() <= INLINE_BYTES) {
        // Copied aside first: bytes may be this text's own.
        char copy[INLINE_BYTES];
        std::memcpy(copy, bytes.data(), bytes.size());
        Release();
        std::memcpy(storage, copy, bytes.size());
        SetInlineSize(bytes.size());
        return;
    }
    char* data = new char[bytes.size()];
    std::memcpy(data, bytes.data(), bytes.size());
    Release();
    const std::uint32_t size = static_cast<std::uint32_t>(bytes.size());
    std::memcpy(storage, &data, sizeof data);
    std::memcpy(storage + sizeof data, &size, sizeof size);
    storage[INLINE_BYTES] = static_cast<char>(ON_HEAP);
}

void Utf8Text::Release() noexcept
{
    if (OnHeap()) {
        char* data = nullptr;
        std::memcpy(&data, storage, sizeof data);
        delete[] data;
        SetInlineSize(0);
    }
}
