#include "scenario/text_encoding.h"

namespace {

// Windows-1252 at 0x80..0x9F; the five unassigned bytes keep their C1
// control code points so that no byte is lost.
const wchar_t WINDOWS_1252_HIGH[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

wxString DecodeWindows1252(const std::string& bytes)
{
    wxString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && byte < 0xA0)
            text += wxUniChar(WINDOWS_1252_HIGH[byte - 0x80]);
        else
            text += wxUniChar(static_cast<unsigned>(byte));
    }
    return text;
}

} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned char low = 0x80;  // bounds of the second byte: these
        unsigned char high = 0xBF; // exclude overlong forms, surrogates and
                                   // code points above U+10FFFF
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else
            return false;
        if (size - i < length)
            return false;
        const unsigned char second = static_cast<unsigned char>(bytes[i + 1]);
        if (second < low || second > high)
            return false;
        for (std::size_t k = 2; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if (next < 0x80 || next > 0xBF)
                return false;
        }
        i += length;
    }
    return true;
}

wxString DecodeFileText(const std::string& bytes)
{
    if (IsValidUtf8(bytes))
        return wxString::FromUTF8(bytes.data(), bytes.size());
    return DecodeWindows1252(bytes);
}

std::string EncodeFileText(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

bool HasHighBytes(std::string_view bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

namespace {

// Length of an incomplete UTF-8 sequence at the end of bytes, 0 if none.
std::size_t IncompleteUtf8Tail(const std::string& bytes)
{
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const unsigned char byte = static_cast<unsigned char>(bytes[size - back]);
        if (byte < 0x80)
            return 0;
        if (byte >= 0xC0) {
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
            return length > back ? back : 0;
        }
    }
    return 0;
}

// Names and descriptions as written by this program are UTF-8; a line cut
// into 511-byte pieces may end in the middle of a letter, which alone must
// not turn the whole text into Windows-1252 letters. The cut letter is
// dropped instead. A text that is not UTF-8 anywhere else, even one that
// ends in a lead byte, is Windows-1252: dropping its last byte would lose a
// letter that is really there.
} // namespace

wxString DecodeCutFileText(std::string_view text, bool cutAtLimit)
{
    if (!HasHighBytes(text))
        return wxString::FromAscii(text.data(), text.size());
    const std::string bytes(text);
    if (cutAtLimit && !IsValidUtf8(bytes)) {
        const std::size_t tail = IncompleteUtf8Tail(bytes);
        if (tail > 0) {
            std::string head = bytes.substr(0, bytes.size() - tail);
            if (HasHighBytes(head) && IsValidUtf8(head)) {
                // Blanks are bytes 1 to 32, as the INI library counts them.
                while (!head.empty() && static_cast<unsigned char>(head.back()) >= 1 &&
                       static_cast<unsigned char>(head.back()) <= 32)
                    head.pop_back();
                return DecodeFileText(head);
            }
        }
    }
    return DecodeFileText(bytes);
}
