#include <string>

#include <gtest/gtest.h>

#include "scenario/text_encoding.h"

namespace {

TEST(TextEncodingTest, RecognisesValidUtf8)
{
    const struct
    {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"Caf\xC3\xA9", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xF4\x8F\xBF\xBF", true},  // U+10FFFF
        {"Caf\xE9", false},          // Windows-1252
        {"Caf\xC3", false},          // cut short
        {"\x80", false},             // lone continuation byte
        {"\xC0\x80", false},         // overlong NUL
        {"\xE0\x80\xAF", false},     // overlong "/"
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xE2\x82\x41", false}, // bad third byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
}

TEST(TextEncodingTest, DecodesUtf8OrElseWindows1252)
{
    const struct
    {
        std::string bytes;
        const char* utf8; // the expected text, in UTF-8
    } cases[] = {
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},
        {"Caf\xE9", "Caf\xC3\xA9"},
        {"\x80 \x8A \x9F", "\xE2\x82\xAC \xC5\xA0 \xC5\xB8"},
        {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
        // Bytes unassigned in Windows-1252 keep their C1 code points.
        {"\x81\x9D", "\xC2\x81\xC2\x9D"},
        // One bad byte makes the whole text Windows-1252.
        {"\xC3\xA9\xE9", "\xC3\x83\xC2\xA9\xC3\xA9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeFileText(c.bytes), wxString::FromUTF8(c.utf8))
            << ::testing::PrintToString(c.bytes);
}

TEST(TextEncodingTest, DropsACutLetterOnlyWhereTheLimitCutTheText)
{
    const struct
    {
        std::string bytes;
        bool cutAtLimit;
        const char* utf8; // the expected text, in UTF-8
    } cases[] = {
        {"\xC3\xA9xx\xC3", true, "\xC3\xA9xx"},
        {"\xC3\xA9xx\xC3", false, "\xC3\x83\xC2\xA9xx\xC3\x83"},
        // A lone lead byte that no limit cut is a Windows-1252 letter.
        {"\xC3\xA9 \xCF", false, "\xC3\x83\xC2\xA9 \xC3\x8F"},
        // The blank before a dropped letter goes too, as a reader drops it.
        {"\xC3\xA9 \xCF", true, "\xC3\xA9"},
        {"\xC3\xA9\t \xE2\x82", true, "\xC3\xA9"},
        // Without any UTF-8 letter before it, the last byte is a letter.
        {"caf\xE9", true, "caf\xC3\xA9"},
        // Valid UTF-8 stays whole either way.
        {"\xC3\xA9 ", true, "\xC3\xA9 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeCutFileText(c.bytes, c.cutAtLimit), wxString::FromUTF8(c.utf8))
            << ::testing::PrintToString(c.bytes) << " cut " << c.cutAtLimit;
}

TEST(TextEncodingTest, EncodesUtf8)
{
    const wxString text = wxString::FromUTF8("Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
    const std::string bytes = EncodeFileText(text);
    EXPECT_EQ(bytes, "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(DecodeFileText(bytes), text);
}

} // namespace
