// The chain of boards fed the bytes the program sends: which board ends up
// in which colour, blink and fade, and what the boards' ROM holds.
#include "board/board_chain.h"
#include "board/scene_preview.h"

#include "scenario/example_scenario.h"
#include "scenario/scenario_reader.h"
#include "scenario/scenario_rows.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct RowSpec
{
    const char* from;
    const char* to;
    int colour;
    const char* blink;
};

Scene SceneOf(std::initializer_list<RowSpec> rows, int fade = 0)
{
    Scene scene;
    scene.fade = fade;
    scene.rows.clear();
    for (const RowSpec& row : rows)
        scene.rows.push_back(Row(row.from, row.to, CubeColour(row.colour), row.blink, ""));
    scene.rows.emplace_back();
    return scene;
}

BoardWrites Transmission(const Scene& scene)
{
    Scenario scenario;
    return SceneTransmission(scenario, scene);
}

Scenario ExampleScenario()
{
    Scenario scenario;
    ReadScenarioText(EXAMPLE_SCENARIO_TEXT, scenario);
    return scenario;
}

// What board `id` shows, as "colour/blink/fade", or "-" outside the chain.
std::string Shown(const BoardChain& chain, long id)
{
    const BoardState* board = chain.Board(id);
    if (!board)
        return "-";
    const std::string colour = board->colour == NO_COLOUR ? "none" : std::to_string(board->colour);
    return colour + "/" + std::to_string(board->blink) + "/" + std::to_string(board->fade);
}

// The IDs in `colour`, as "first-last" runs joined by commas.
std::string IdsIn(const BoardChain& chain, int colour)
{
    std::string runs;
    long start = 0;
    for (long id = 1; id <= FIRMWARE_LAST_BOARD_ID + 1; ++id) {
        const BoardState* board = chain.Board(id);
        const bool in = board && board->colour == colour;
        if (in && start == 0)
            start = id;
        if (!in && start != 0) {
            runs +=
                (runs.empty() ? "" : ",") + std::to_string(start) + "-" + std::to_string(id - 1);
            start = 0;
        }
    }
    return runs;
}

std::string Rom(const BoardChain& chain, long id)
{
    std::string text;
    for (const StoredScene& scene : chain.Board(id)->rom) {
        text += (text.empty() ? "" : " ") + std::string("#") + std::to_string(scene.number) +
                " hold " + std::to_string(scene.hold) + ": " +
                (scene.colour == NO_COLOUR ? std::string("none") : std::to_string(scene.colour)) +
                "/" + std::to_string(scene.blink) + "/" + std::to_string(scene.fade);
    }
    return text;
}

BoardBytes Bytes(const std::array<unsigned char, 3>& message)
{
    return BoardBytes(message.begin(), message.end());
}

// --- Scenes ----------------------------------------------------------------------------

TEST(BoardChainTest, ExampleScenariosScenesLeaveTheBoardsTheyDoNotSelectAsTheyWere)
{
    const Scenario scenario = ExampleScenario();
    ASSERT_EQ(2u, scenario.scenes.size());
    BoardChain chain;
    EXPECT_EQ("none/0/0", Shown(chain, 1));

    chain.Feed(SceneTransmission(scenario, scenario.scenes[0]));
    EXPECT_EQ("180/0/10", Shown(chain, 1));
    EXPECT_EQ("180/0/10", Shown(chain, 4));
    EXPECT_EQ("215/3/10", Shown(chain, 5));
    EXPECT_EQ("none/0/10", Shown(chain, 6));
    EXPECT_EQ("none/0/10", Shown(chain, FIRMWARE_LAST_BOARD_ID));
    // The last row's boards stay selected.
    EXPECT_TRUE(chain.Selected(5));
    EXPECT_FALSE(chain.Selected(4));
    EXPECT_TRUE(chain.Dropped().empty());

    chain.Feed(SceneTransmission(scenario, scenario.scenes[1]));
    EXPECT_EQ("180/0/0", Shown(chain, 4));
    EXPECT_EQ("215/3/0", Shown(chain, 5));
    EXPECT_EQ("none/0/0", Shown(chain, 6));
    EXPECT_EQ("0/14/0", Shown(chain, 7));
    EXPECT_EQ("7-7", IdsIn(chain, 0));
}

TEST(BoardChainTest, OverlappingRangesEndAsTheLastRowThatSelectsEachBoardLeftThem)
{
    BoardChain chain;
    chain.Feed(Transmission(SceneOf({{"1", "10", 10, "1"},
                                     {"5", "6", 20, "2"},
                                     {"8", "20", 30, "3"},
                                     {"3", "", 40, "4"},
                                     // Skipped: To below From, and no From.
                                     {"12", "11", 50, "5"},
                                     {"", "12", 60, "6"}},
                                    7)));
    EXPECT_EQ("1-2,4-4,7-7", IdsIn(chain, 10));
    EXPECT_EQ("5-6", IdsIn(chain, 20));
    EXPECT_EQ("8-20", IdsIn(chain, 30));
    EXPECT_EQ("3-3", IdsIn(chain, 40));
    EXPECT_EQ("", IdsIn(chain, 50));
    EXPECT_EQ("", IdsIn(chain, 60));
    EXPECT_EQ("10/1/7", Shown(chain, 7));
    EXPECT_EQ("40/4/7", Shown(chain, 3));
    EXPECT_EQ("30/3/7", Shown(chain, 12));
    EXPECT_EQ("none/0/7", Shown(chain, 21));
}

// The line carries bits 0 to 6 and 8 to 13 of start and count: bit 7 and
// bits 14 and up never arrive.
struct LimitCase
{
    const char* from;
    const char* to;
    const char* selected;
};

std::string CaseName(const LimitCase& c)
{
    const std::string to = c.to;
    return std::string("From") + c.from + (to.empty() ? "" : "To" + to);
}

// Named in test listings without the addresses of its texts.
void PrintTo(const LimitCase& c, std::ostream* out)
{
    *out << CaseName(c);
}

class BoardChainLimitTest : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P(BoardChainLimitTest, ARowSelectsTheIdsItsBytesCarry)
{
    const LimitCase& c = GetParam();
    BoardChain chain;
    chain.Feed(Transmission(SceneOf({{c.from, c.to, 100, "0"}})));
    EXPECT_EQ(c.selected, IdsIn(chain, 100));
}

INSTANTIATE_TEST_SUITE_P(
    Ids, BoardChainLimitTest,
    ::testing::Values(LimitCase{"127", "", "127-127"}, LimitCase{"128", "", "128-128"},
                      // Start 128 loses its bit 7.
                      LimitCase{"129", "", "1-1"}, LimitCase{"256", "257", "128-129"},
                      // Count 128 arrives as 0, count 129 as 1.
                      LimitCase{"1", "128", ""}, LimitCase{"1", "129", "1-1"},
                      LimitCase{"1", "127", "1-127"},
                      // Start 16383 arrives as 16255, start 16384 as 0.
                      LimitCase{"16384", "", "16256-16256"}, LimitCase{"16385", "", "1-1"},
                      LimitCase{"16380", "16384", "16252-16256"},
                      // A range running past the last ID ends there.
                      LimitCase{"16200", "16700", "16200-16384"}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return CaseName(info.param); });

TEST(BoardChainTest, SelectAllReachesTheWholeChainAndNothingBeyond)
{
    BoardChain chain;
    chain.Feed(Transmission(SceneOf({}, 33)));
    EXPECT_EQ("none/0/33", Shown(chain, 1));
    EXPECT_EQ("none/0/33", Shown(chain, 16256));
    EXPECT_EQ("none/0/33", Shown(chain, FIRMWARE_LAST_BOARD_ID));
    EXPECT_EQ("-", Shown(chain, 0));
    EXPECT_EQ("-", Shown(chain, FIRMWARE_LAST_BOARD_ID + 1));
    EXPECT_TRUE(chain.Selected(FIRMWARE_LAST_BOARD_ID));
}

struct ValueCase
{
    int fade;
    const char* blink;
    int colour;
    const char* shown;
};

TEST(BoardChainTest, FadeAndBlinkArriveAsTheirLowEightBits)
{
    const ValueCase cases[] = {
        {0, "0", 0, "0/0/0"},
        {216, "14", 215, "215/14/216"},
        {240, "15", 1, "1/15/240"},
        {256, "256", 2, "2/0/0"},
        {300, "300", 3, "3/44/44"},
        {5, "3x", 5, "5/0/5"},
        {6, "", 6, "6/0/6"},
        // Low bytes of 0xF1 and up are command bytes: the fade and blink
        // messages are cut short and the boards keep what they had.
        {-1, "-1", 4, "4/0/0"},
        {241, "245", 7, "7/0/0"},
    };
    for (const ValueCase& c : cases) {
        BoardChain chain;
        chain.Feed(Transmission(SceneOf({{"9", "", c.colour, c.blink}}, c.fade)));
        EXPECT_EQ(c.shown, Shown(chain, 9)) << c.fade << " " << c.blink;
    }
}

// --- Program, Erase and reset ------------------------------------------------------------

// What Program writes after the opening: the first scene, the erase, the
// first scene again, then each scene with its Store.
BoardWrites ProgramTransmission(const Scenario& scenario)
{
    BoardWrites writes;
    for (std::size_t position = 0; position < scenario.scenes.size(); ++position) {
        const Scene& scene = scenario.scenes[position];
        const BoardWrites sent = SceneTransmission(scenario, scene);
        writes.insert(writes.end(), sent.begin(), sent.end());
        if (position == 0) {
            writes.push_back(Bytes(ERASE_MESSAGE));
            writes.insert(writes.end(), sent.begin(), sent.end());
        }
        writes.push_back(Bytes(StoreMessage(scene.hold, static_cast<int>(position) + 1)));
    }
    return writes;
}

TEST(BoardChainTest, ProgramStoresEverySceneOnEveryBoardAfterOneErase)
{
    const Scenario scenario = ExampleScenario();
    BoardChain chain;
    // What an earlier Program left.
    chain.Feed(Bytes(StoreMessage(1.0, 3)));
    ASSERT_EQ("#3 hold 2: none/0/0", Rom(chain, 1));

    chain.Feed(ProgramTransmission(scenario));
    EXPECT_EQ("#1 hold 5: 180/0/10 #2 hold 0: 180/0/0", Rom(chain, 1));
    EXPECT_EQ("#1 hold 5: 215/3/10 #2 hold 0: 215/3/0", Rom(chain, 5));
    EXPECT_EQ("#1 hold 5: none/0/10 #2 hold 0: 0/14/0", Rom(chain, 7));
    EXPECT_EQ("#1 hold 5: none/0/10 #2 hold 0: none/0/0", Rom(chain, FIRMWARE_LAST_BOARD_ID));

    // A scene stored again under its number replaces the earlier one.
    chain.Feed(Bytes(StoreMessage(120.0, 1)));
    EXPECT_EQ("#1 hold 240: 180/0/0 #2 hold 0: 180/0/0", Rom(chain, 1));
}

TEST(BoardChainTest, EraseEmptiesEveryBoardsRomAndLeavesWhatTheyShow)
{
    const Scenario scenario = ExampleScenario();
    BoardChain chain;
    chain.Feed(ProgramTransmission(scenario));
    // Only board 7 is selected now: the erase reaches the others all the same.
    ASSERT_TRUE(chain.Selected(7));
    ASSERT_FALSE(chain.Selected(1));
    chain.Feed(Bytes(ERASE_MESSAGE));
    EXPECT_EQ("", Rom(chain, 1));
    EXPECT_EQ("", Rom(chain, 7));
    EXPECT_EQ("180/0/0", Shown(chain, 1));
    EXPECT_EQ("0/14/0", Shown(chain, 7));
    // Hold 0 with another number is a Store, not an erase.
    chain.Feed(BoardBytes{0xF7, 0x00, 0xDE});
    EXPECT_EQ("#222 hold 0: 180/0/0", Rom(chain, 1));
}

TEST(BoardChainTest, ResetDarkensTheBoardsKeepsTheRomAndDropsAHalfMessage)
{
    const Scenario scenario = ExampleScenario();
    BoardChain chain;
    chain.Feed(ProgramTransmission(scenario));
    // The break comes in the middle of a Select.
    chain.Feed(BoardBytes{0xF5, 0x00, 0x00});
    chain.Reset();
    EXPECT_EQ("none/0/0", Shown(chain, 1));
    EXPECT_EQ("none/0/0", Shown(chain, 7));
    EXPECT_FALSE(chain.Selected(7));
    EXPECT_EQ("#1 hold 5: 180/0/10 #2 hold 0: 180/0/0", Rom(chain, 1));
    ASSERT_EQ(1u, chain.Dropped().size());
    EXPECT_EQ((BoardBytes{0xF5, 0x00, 0x00}), chain.Dropped()[0].bytes);
    // Nothing is selected after the reset: colour and blink reach no board.
    chain.Feed(BoardBytes{0xF1, 0x05, 0xF3, 0x02, 0x04, 0x00});
    EXPECT_EQ("", IdsIn(chain, 5));
    ASSERT_EQ(2u, chain.Dropped().size());
}

// --- Stray and cut messages ----------------------------------------------------------

TEST(BoardChainTest, AMessageSplitOverWritesIsJoined)
{
    BoardChain chain;
    const BoardBytes bytes = {0xF5, 0x04, 0x00, 0x02, 0x00, 0xF1, 0x07, 0xF3, 0x09};
    for (unsigned char byte : bytes)
        chain.Feed(BoardBytes{byte});
    EXPECT_EQ("5-6", IdsIn(chain, 7));
    EXPECT_EQ("7/9/0", Shown(chain, 6));
    EXPECT_TRUE(chain.Dropped().empty());
}

TEST(BoardChainTest, StrayAndCutMessagesChangeNoBoard)
{
    const struct
    {
        const char* name;
        BoardBytes bytes;
        std::size_t dropped;
    } cases[] = {
        // A Select cut short by a colour: the colour goes to the boards
        // selected before.
        {"cut select", {0xF5, 0x09, 0x00, 0xF1, 0x07}, 1},
        {"data without a command", {0x05, 0x00, 0x02, 0x00, 0x07}, 1},
        {"unknown command bytes", {0xF0, 0x01, 0xF4, 0x02, 0xF9, 0x03, 0xFF}, 4},
        {"colour cut by a blink", {0xF1, 0xF3, 0x02}, 1},
        {"store cut short", {0xF7, 0x05, 0xF8}, 1},
    };
    for (const auto& c : cases) {
        BoardChain chain;
        chain.Feed(BoardBytes{0xF5, 0x00, 0x00, 0x02, 0x00, 0xF1, 0x0A});
        chain.Feed(c.bytes);
        // A message left open at the end waits for more bytes.
        chain.Feed(BoardBytes{0xF8});
        EXPECT_EQ("1-2", IdsIn(chain, c.name == std::string("cut select") ? 7 : 10)) << c.name;
        EXPECT_EQ("", Rom(chain, 1)) << c.name;
        EXPECT_EQ(c.dropped, chain.Dropped().size()) << c.name;
        EXPECT_FALSE(chain.Selected(3)) << c.name;
    }
}

TEST(BoardChainTest, LineSpeedAndKeepAliveChangeNoBoard)
{
    BoardChain chain;
    chain.Feed(BoardBytes{0xF5, 0x00, 0x00, 0x01, 0x00, 0xF1, 0x0A, 0xF8, 0xF6, 0x02, 0xF8});
    EXPECT_EQ(2, chain.LineSpeedCode());
    EXPECT_EQ("10/0/0", Shown(chain, 1));
    EXPECT_TRUE(chain.Selected(1));
    EXPECT_TRUE(chain.Dropped().empty());
}

// --- Preview ------------------------------------------------------------------------------

TEST(ScenePreviewTest, BoardsUpToTheHighestChangedOneWithTheFadeTheyGet)
{
    Scenario scenario;
    Scene scene = SceneOf({{"2", "4", 10, "1"}, {"3", "", 20, "0"}}, 300);
    scene.name = "Overlap";
    scenario.scenes.push_back(scene);

    const ScenePreview preview = PreviewScene(scenario, 0);
    EXPECT_EQ("Overlap", preview.name.utf8_string());
    EXPECT_EQ(44, preview.fade);
    EXPECT_EQ(300, preview.sceneFade);
    ASSERT_EQ(4u, preview.boards.size());
    EXPECT_FALSE(preview.boards[0].Changed());
    EXPECT_EQ(10, preview.boards[1].colour);
    EXPECT_EQ(20, preview.boards[2].colour);
    EXPECT_EQ(0, preview.boards[2].blink);
    EXPECT_EQ(1, preview.boards[3].blink);

    EXPECT_TRUE(PreviewScene(scenario, 1).boards.empty());
    EXPECT_TRUE(PreviewScene(scenario, -1).name.empty());
}

} // namespace
