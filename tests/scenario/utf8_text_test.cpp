// Cell texts held as UTF-8: every text comes back as it went in, whether it
// lies in place or on the heap, through copies, moves and reassignments.

#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "scenario/utf8_text.h"

namespace {

struct TextCase
{
    const char* name;
    std::string utf8;
};

const TextCase TEXT_CASES[] = {
    {"Empty", ""},
    {"OneDigit", "7"},
    {"FifteenBytesInPlace", "fifteen bytes.."},
    {"SixteenBytesOnHeap", "sixteen bytes..."},
    {"LetterAcrossTheLimit", "fourteen bytes\xC3\xA9"},
    {"Long", std::string(600, 'x')},
    {"NonAscii", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5"},
    {"NulInside", std::string("a\0b", 3)},
};

void PrintTo(const TextCase& textCase, std::ostream* out)
{
    *out << textCase.name;
}

class Utf8TextTest : public ::testing::TestWithParam<TextCase>
{
protected:
    wxString Wide() const
    {
        return wxString::FromUTF8(GetParam().utf8.data(), GetParam().utf8.size());
    }
};

TEST_P(Utf8TextTest, KeepsTheTextThroughCopiesAndMoves)
{
    const std::string& utf8 = GetParam().utf8;
    const Utf8Text text(Wide());
    EXPECT_EQ(text.Bytes(), utf8);
    EXPECT_EQ(wxString(text), Wide());
    EXPECT_EQ(text.empty(), utf8.empty());
    EXPECT_EQ(Utf8Text::FromUtf8(utf8), text);

    Utf8Text copy(text);
    EXPECT_EQ(copy, text);
    Utf8Text moved(std::move(copy));
    EXPECT_EQ(moved.Bytes(), utf8);
    EXPECT_TRUE(copy.empty());

    // Over a text in place and over one on the heap.
    for (const std::string& before : {std::string("12"), std::string(40, 'h')}) {
        Utf8Text assigned = Utf8Text::FromUtf8(before);
        assigned = text;
        EXPECT_EQ(assigned.Bytes(), utf8);
        Utf8Text moveAssigned = Utf8Text::FromUtf8(before);
        moveAssigned = std::move(assigned);
        EXPECT_EQ(moveAssigned.Bytes(), utf8);
        EXPECT_TRUE(assigned.empty());
        moveAssigned = Utf8Text::FromUtf8(before);
        EXPECT_EQ(moveAssigned.Bytes(), before);
    }

    Utf8Text self(text);
    const Utf8Text& alias = self;
    self = alias;
    EXPECT_EQ(self.Bytes(), utf8);
}

INSTANTIATE_TEST_SUITE_P(Cases, Utf8TextTest, ::testing::ValuesIn(TEXT_CASES),
                         [](const ::testing::TestParamInfo<TextCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Utf8TextTest, TextsDifferingOnlyPastThePlaceInsideAreNotEqual)
{
    EXPECT_NE(Utf8Text::FromUtf8(std::string(20, 'a')), Utf8Text::FromUtf8(std::string(21, 'a')));
    EXPECT_NE(Utf8Text::FromUtf8(std::string(20, 'a') + "b"),
              Utf8Text::FromUtf8(std::string(20, 'a') + "c"));
    EXPECT_EQ(Utf8Text(" "), Utf8Text(wxString(" ")));
    EXPECT_NE(Utf8Text(""), Utf8Text(" "));
}

// Half of a surrogate pair and a letter past U+10FFFF have no UTF-8 form;
// each alone is replaced, not the whole text lost.
TEST(Utf8TextTest, LetterWithoutUtf8FormBecomesReplacementCharacter)
{
    for (const unsigned code : {0xD800U, 0xDFFFU, 0x110000U}) {
        wxString text("5 ab");
        text += wxUniChar(code);
        text += "cd";
        const Utf8Text cell(text);
        EXPECT_EQ(cell.Bytes(),
                  "5 ab\xEF\xBF\xBD"
                  "cd")
            << code;
        EXPECT_EQ(wxString(cell), wxString::FromUTF8("5 ab\xEF\xBF\xBD"
                                                     "cd"))
            << code;
    }
}

} // namespace
