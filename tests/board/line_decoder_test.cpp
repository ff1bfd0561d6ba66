// The line read back as the boards read it: how bytes split into messages
// and what each message means.
#include "board/line_decoder.h"
#include "support/hex.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// One line per message: its bytes, two blanks, its meaning.
std::string Decode(const BoardBytes& bytes)
{
    std::string text;
    for (const BoardMessage& message : DecodeBoardLine(bytes))
        text += Hex(message.bytes) + "  " + DescribeBoardMessage(message) + "\n";
    return text;
}

// A row of the table below. The name also becomes part of the test's name, so names must still
// differ after their punctuation and blanks are replaced.
struct LineCase
{
    const char* name;
    BoardBytes bytes;
    const char* decoded;
};

// The numbers behind the expected texts: a select carries the first board less 1, low seven bits
// first and then units of 128, so 2B 02 is 43 + 2 * 128 = 299, board 300. The hold counts half
// seconds: 05 is 2.5 s and F0, still a data byte, is 120 s. A colour is a place in a cube of 6 * 6
// * 6: 180 is 5 * 36, full red with the other two at their lowest, and 224 lies past the last one,
// 215.
const LineCase LINE_CASES[] = {
    {"every message once",
     {0xF8, 0xF6, 0x02, 0xF5, 0x00, 0x00, 0x7F, 0x7E, 0xF2, 0x0A, 0xF5, 0x00, 0x00,
      0x04, 0x00, 0xF1, 0xB4, 0xF3, 0x03, 0xF7, 0x05, 0x01, 0xF7, 0x00, 0xDF},
     "F8  keep-alive\n"
     "F6 02  line speed 115200 baud\n"
     "F5 00 00 7F 7E  select all boards\n"
     "F2 0A  fade 10\n"
     "F5 00 00 04 00  select boards 1-4\n"
     "F1 B4  colour 180 (255,40,40)\n"
     "F3 03  blink 3\n"
     "F7 05 01  store scene 1 hold 2.5 s\n"
     "F7 00 DF  erase the stored scenario\n"},
    {"select of one board and of none",
     {0xF5, 0x2B, 0x02, 0x01, 0x00, 0xF5, 0x00, 0x00, 0x00, 0x00},
     "F5 2B 02 01 00  select board 300\n"
     "F5 00 00 00 00  select no board (count 0)\n"},
    {"a message cut short by the next command byte",
     {0xF5, 0x00, 0x00, 0xF1, 0x05},
     "F5 00 00  stray: message cut short\n"
     "F1 05  colour 5 (40,40,255)\n"},
    {"a message cut short by the end of the bytes",
     {0xF3, 0xF7, 0x01},
     "F3  stray: message cut short\n"
     "F7 01  stray: message cut short\n"},
    {"data bytes that follow no command, and those past a complete message",
     {0x10, 0x11, 0xF2, 0x05, 0x06, 0x07, 0xF8},
     "10 11  stray: data without a command\n"
     "F2 05  fade 5\n"
     "06 07  stray: data without a command\n"
     "F8  keep-alive\n"},
    {"unknown command bytes take their data bytes with them",
     {0xF4, 0x01, 0xF0, 0xFF, 0xF8},
     "F4 01 F0  stray: 0xf4 is no command\n"
     "FF  stray: 0xff is no command\n"
     "F8  keep-alive\n"},
    {"a data byte of 0xF1 or more starts a message",
     {0xF2, 0xF3, 0x01},
     "F2  stray: message cut short\n"
     "F3 01  blink 1\n"},
    {"values outside what the program sends",
     {0xF1, 0xE0, 0xF6, 0x05, 0xF7, 0xF0, 0x40},
     "F1 E0  colour 224 (outside the cube)\n"
     "F6 05  line speed code 5 (unknown)\n"
     "F7 F0 40  store scene 64 hold 120.0 s\n"},
};

class LineDecoderTest : public ::testing::TestWithParam<LineCase>
{
};

// The bytes are part of the compared text, so a message split in the wrong place fails even where
// its meaning would read the same.
TEST_P(LineDecoderTest, SplitsAndDecodesAsTheBoardsRead)
{
    EXPECT_EQ(GetParam().decoded, Decode(GetParam().bytes));
}

INSTANTIATE_TEST_SUITE_P(Lines, LineDecoderTest, ::testing::ValuesIn(LINE_CASES),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                             std::string name;
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so every other character becomes an underscore. The cast is
                             // needed because isalnum is undefined for negative char values.
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(LineDecoder, EmptyLineHasNoMessage)
{
    EXPECT_TRUE(DecodeBoardLine(BoardBytes()).empty());
}

// The range asked for, `from` to `to`, and the boards expected to answer, `first` to `last`. A
// `last` one below `first` stands for an empty selection.
struct SelectCase
{
    long from;
    long to;
    long first;
    long last;
};

// Bit 7 and bits 14 and up of start and count never reach the boards.
TEST(LineDecoder, BoardsReallySelectedByARange)
{
    // The start sent is from - 1 and the count is to - from + 1. For 100 to 299 the count is 200 =
    // 128 + 72; without the 128, 72 boards from 100 on remain, the last being 100 + 72 - 1 = 171.
    // For 257 to 300 the start 256 and the count 44 use none of the lost bits, so the range
    // arrives whole.
    const SelectCase cases[] = {
        {1, 4, 1, 4},         {300, 300, 300, 300},
        {1, 127, 1, 127},     {1, 128, 1, 0},       // count 128 arrives as 0
        {129, 129, 1, 1},                           // start 128 arrives as 0
        {16385, 16385, 1, 1},                       // start 16384 arrives as 0
        {257, 300, 257, 300}, {100, 299, 100, 171}, // count 200 loses its bit 7: 72 boards
    };
    for (const SelectCase& c : cases) {
        const SelectedBoards boards = BoardsSelectedFor(c.from, c.to);
        EXPECT_EQ(c.first, boards.first) << c.from << "-" << c.to;
        EXPECT_EQ(c.last, boards.Last()) << c.from << "-" << c.to;
        // Even a range whose count arrives as 0 must not be taken for the select of all boards.
        EXPECT_FALSE(boards.all);
    }
}

// A scene's own transmission reads back as the scene: one select, colour and
// blink per row, after the select of all boards and the fade.
TEST(LineDecoder, SceneTransmissionReadsBackMessageByMessage)
{
    Scenario scenario;
    Scene scene;
    scene.fade = 10;
    // Drops whatever rows a new scene starts with, so that only the two below are sent.
    scene.rows.clear();
    // From, to and blink of each row. The second leaves `to` empty, which selects the single board
    // 300.
    const char* const ranges[][3] = {{"1", "20", "0"}, {"300", "", "3"}};
    for (const auto& range : ranges) {
        SceneRow row;
        row.cells[COLUMN_FROM] = range[0];
        row.cells[COLUMN_TO] = range[1];
        row.cells[COLUMN_COLOUR] = " ";
        row.cells[COLUMN_BLINK] = range[2];
        // The colour sent comes from the background, not from the blank colour cell: 215 = 5 * 36
        // + 5 * 6 + 5 is the cube's last colour, white, and goes out as D7.
        row.background = CubeColour(215);
        scene.rows.push_back(row);
    }
    BoardBytes line;
    // The transmission comes as several writes, joined here in order because the decoder reads one
    // run of bytes; where one write ends and the next begins is not checked.
    for (const BoardBytes& write : SceneTransmission(scenario, scene))
        line.insert(line.end(), write.begin(), write.end());
    EXPECT_EQ(
        "F5 00 00 7F 7E  select all boards\n"
        "F2 0A  fade 10\n"
        "F5 00 00 14 00  select boards 1-20\n"
        "F1 D7  colour 215 (255,255,255)\n"
        "F3 00  blink 0\n"
        "F5 2B 02 01 00  select board 300\n"
        "F1 D7  colour 215 (255,255,255)\n"
        "F3 03  blink 3\n",
        Decode(line));
}

} // namespace
