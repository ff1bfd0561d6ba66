// The bytes of a scene as the boards receive them, without a window.
#include "support/hex.h"
#include "board/scene_encoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

struct RowText
{
    const char* from;
    const char* to;
    int colour; // cube index; -1 = the row never got a colour
    const char* blink;
};

Scene SceneOf(int fade, const std::vector<RowText>& rows)
{
    Scene scene;
    scene.fade = fade;
    scene.rows.clear();
    for (const RowText& text : rows) {
        SceneRow row;
        row.cells[COLUMN_FROM] = text.from;
        row.cells[COLUMN_TO] = text.to;
        row.cells[COLUMN_BLINK] = text.blink;
        row.cells[COLUMN_DESCRIPTION] = "never sent";
        if (text.colour >= 0) {
            row.cells[COLUMN_COLOUR] = " ";
            row.background = CubeColour(text.colour);
        }
        scene.rows.push_back(row);
    }
    return scene;
}

BoardBytes Flat(const BoardWrites& writes)
{
    BoardBytes bytes;
    for (const BoardBytes& write : writes)
        bytes.insert(bytes.end(), write.begin(), write.end());
    return bytes;
}

std::string SceneHex(const Scene& scene, const Scenario& scenario = Scenario())
{
    return Hex(Flat(SceneTransmission(scenario, scene)));
}

const std::string SELECT_ALL = "F5 00 00 7F 7E";

TEST(SceneEncodingTest, WorkedExampleByteForByteInItsWrites)
{
    const Scene scene = SceneOf(10, {{"1", "20", 215, "0"}, {"300", "", 0, "3"}});

    const BoardWrites writes = SceneTransmission(Scenario(), scene);

    const std::vector<std::string> expected = {
        "F5", "00 00 7F 7E", "F2", "0A",             // all boards, fade
        "F5", "00 00 14 00", "F1", "D7", "F3", "00", // 1 to 20
        "F5", "2B 02 01 00", "F1", "00", "F3", "03", // 300 alone
    };
    std::vector<std::string> actual;
    for (const BoardBytes& write : writes)
        actual.push_back(Hex(write));
    EXPECT_EQ(expected, actual);
}

TEST(SceneEncodingTest, SelectCarriesStartAndCountInSevenBitPieces)
{
    const struct
    {
        long from;
        long to;
        const char* bytes;
    } cases[] = {
        {5, 5, "F5 04 00 01 00"},
        {1, 20, "F5 00 00 14 00"},
        // Count 128 keeps only bits the high byte's mask lets through: none.
        {1, 128, "F5 00 00 00 00"},
        {129, 129, "F5 00 00 01 00"},
        {300, 300, "F5 2B 02 01 00"},
        {1, 256, "F5 00 00 00 02"},
        {1000, 1999, "F5 67 06 68 06"}, // bit 7 of start and count is lost
        // Wraps instead of overflowing.
        {std::numeric_limits<long>::min(), std::numeric_limits<long>::max(), "F5 7F 7E 00 00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bytes, Hex(SelectMessage(c.from, c.to))) << c.from << ".." << c.to;
}

TEST(SceneEncodingTest, RowsAreReadAsTheBoardsExpectOrSkipped)
{
    // Each row alone in a scene with fade 7 and colour index 42 (0x2A).
    const struct
    {
        RowText row;
        const char* rowBytes; // nullptr: the row is skipped
    } cases[] = {
        {{"5", "", 42, "0"}, "F5 04 00 01 00 F1 2A F3 00"},
        {{"1", "128", 42, "0"}, "F5 00 00 00 00 F1 2A F3 00"},
        {{"129", "", 42, "0"}, "F5 00 00 01 00 F1 2A F3 00"},
        {{"300", "", 42, ""}, "F5 2B 02 01 00 F1 2A F3 00"},
        {{"7", "7", 42, "14"}, "F5 06 00 01 00 F1 2A F3 0E"},
        // Too large for a long: the largest one.
        {{"99999999999999999999", "", 42, "1"}, "F5 7E 7E 01 00 F1 2A F3 01"},
        // From and To take the number in front of other characters.
        {{"3x", "", 42, "1"}, "F5 02 00 01 00 F1 2A F3 01"},
        {{"3", "5 boards", 42, "1"}, "F5 02 00 03 00 F1 2A F3 01"},
        // Blink must be a number through and through.
        {{"3", "", 42, "3x"}, "F5 02 00 01 00 F1 2A F3 00"},
        {{"3", "", 42, "x"}, "F5 02 00 01 00 F1 2A F3 00"},
        {{"3", "", 42, "2.5"}, "F5 02 00 01 00 F1 2A F3 00"},
        // Out of the editor's range: sent as the low 8 bits, not clipped.
        {{"3", "", 42, "300"}, "F5 02 00 01 00 F1 2A F3 2C"},
        {{"3", "", 42, "-1"}, "F5 02 00 01 00 F1 2A F3 FF"},
        // Skipped rows send nothing at all.
        {{"", "7", 42, "1"}, nullptr},
        {{"", "", 42, "1"}, nullptr},
        {{"5", "3", 42, "1"}, nullptr},
        {{"0", "4", 42, "1"}, nullptr},
        {{"0", "", 42, "1"}, nullptr},
        {{"none", "", 42, "1"}, nullptr},
        {{"5", "x", 42, "1"}, nullptr}, // To reads as 0, below From
    };
    for (const auto& c : cases) {
        const std::string head = SELECT_ALL + " F2 07";
        const std::string expected = c.rowBytes ? head + " " + c.rowBytes : head;
        EXPECT_EQ(expected, SceneHex(SceneOf(7, {c.row})))
            << "From \"" << c.row.from << "\" To \"" << c.row.to << "\" Blink \"" << c.row.blink
            << "\"";
    }
}

TEST(SceneEncodingTest, SceneWithoutValidRowSendsOnlySelectAllAndFade)
{
    const struct
    {
        int fade;
        const char* fadeByte;
    } fades[] = {{0, "00"}, {216, "D8"}, {300, "2C"}, {-1, "FF"}};
    for (const auto& f : fades) {
        const Scene scene =
            SceneOf(f.fade, {{"", "", -1, ""}, {"0", "", 5, "2"}, {"9", "2", 5, ""}});
        EXPECT_EQ(SELECT_ALL + " F2 " + f.fadeByte, SceneHex(scene)) << f.fade;
    }
}

TEST(SceneEncodingTest, RowsKeepGridOrderAndColoursComeFromTheBackground)
{
    Scenario scenario;
    // A row that never got a colour is sent in the grid's default colour.
    scenario.defaultBackground = CubeColour(100);
    const Scene scene = SceneOf(1, {{"9", "", 1, "2"}, {"", "", 3, ""}, {"2", "4", -1, "5"}});

    EXPECT_EQ(SELECT_ALL + " F2 01" + " F5 08 00 01 00 F1 01 F3 02" + " F5 01 00 03 00 F1 64 F3 05",
              SceneHex(scene, scenario));
}

TEST(SceneEncodingTest, EveryRowIsSentNotOnlyTheSavedOnes)
{
    std::vector<RowText> rows(MAX_SAVED_ROWS + 100, RowText{"", "", -1, ""});
    rows.back() = {"12", "", 7, "1"};
    EXPECT_EQ(SELECT_ALL + " F2 00 F5 0B 00 01 00 F1 07 F3 01", SceneHex(SceneOf(0, rows)));
}

TEST(SceneEncodingTest, HoldTravelsInHalfSecondsAsItsLowByte)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const struct
    {
        double hold;
        int byte;
    } cases[] = {
        {0.0, 0},
        {0.5, 1},
        {2.5, 5},
        {120.0, 240},
        {0.2, 0},     // 0.9 half seconds, truncated
        {0.25, 1},    // exactly 1.0 half seconds
        {200.0, 144}, // 400 half seconds
        {-1.0, 0xFF}, // -1.5 truncated toward zero is -1
        // Far out of range (read from a file): defined, no overflow.
        {1e300, 0},
        {infinity, 0},
        {std::nan(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.byte, HoldByte(c.hold)) << c.hold;
}

TEST(SceneEncodingTest, StoreAndFixedMessages)
{
    EXPECT_EQ("F7 05 01", Hex(StoreMessage(2.5, 1)));
    EXPECT_EQ("F7 F0 40", Hex(StoreMessage(120.0, 64)));
    EXPECT_EQ("F7 00 02", Hex(StoreMessage(0.0, 2)));
    EXPECT_EQ("F7 00 DF", Hex(ERASE_MESSAGE));
    EXPECT_EQ(SELECT_ALL, Hex(SELECT_ALL_MESSAGE));
    EXPECT_EQ("F6 02", Hex(LINE_SPEED_MESSAGE));
    EXPECT_EQ(0xF8, KEEP_ALIVE);
}

} // namespace
