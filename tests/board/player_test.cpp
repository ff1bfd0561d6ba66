// Running the scenario without a window, tick by tick, on a pseudo-terminal
// that stands in for the serial port: holds, the countdown, stepping,
// stopping, the keep-alive, automatic transfer and a serial port's lack of
// inputs. The inputs of an FTDI adapter are in player_inputs_test.cpp.
#include "board/player.h"

#include "board/board_recorders.h"
#include "board/line_timeline.h"
#include "link/link.h"
#include "link/pseudo_terminal.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Each test fills the scenario through MakeScenes, opens the link and discards the opening bytes
// with OpenLinkAndForget, then starts the player and drives it with counted ticks of a tenth of a
// second. Results are read from two sides: the bytes that reached the terminal, taken from the
// line timeline, and the state left in the player, view and reporter. Taking the line empties it,
// so each expectation covers only what was sent since the previous take. A count of -1 from
// TicksToAdvance means the scene did not change within the limit.
class PlayerTest : public ::testing::Test, protected RecordedBoard
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        setting.name = wxString::FromUTF8(pty.SlaveName());
        line.Watch([this] { return reporter.status; }, [this] { return reporter.busyDepth > 0; });
        reporter.line = &line;
    }

    // The link is reached through free functions and outlives the fixture, so an open port would
    // carry over into the next test.
    void TearDown() override { link_close(); }

    // Scenes with the given holds; scene p holds board p + 1.
    void MakeScenes(std::initializer_list<double> holds)
    {
        int id = 1;
        for (double hold : holds) {
            const std::string text = std::to_string(id++);
            scenario.scenes.push_back(MakeScene({Row(text.c_str(), "", 0, "")}, 0, hold));
        }
    }

    // The reset is used for its side effect of opening the port. Taking the line afterwards drops
    // the opening sequence, so later expectations start from an empty line.
    void OpenLinkAndForget()
    {
        board.Reset();
        ASSERT_TRUE(link_isopen());
        line.Take();
    }

    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void Start()
    {
        ASSERT_TRUE(player.Start(scenario));
        ASSERT_TRUE(player.running);
    }

    void Ticks(int count) { TickPlayer(player, scenario, count); }
    int TicksToAdvance(int limit) { return TicksUntilTheSceneChanges(player, scenario, limit); }

    // The line without the keep-alive bytes.
    std::string TakeScenes()
    {
        // The first loop removes each F8 that has a byte after it, the second one at the end of
        // the text: "F8 F5 00 F8" becomes "F5 00 F8", then "F5 00". A lone F8 has no space beside
        // it and is handled by the return.
        std::string text = line.Take();
        for (std::string::size_type at; (at = text.find("F8 ")) != std::string::npos;)
            text.erase(at, 3);
        for (std::string::size_type at; (at = text.find(" F8")) != std::string::npos;)
            text.erase(at, 3);
        return text == "F8" ? "" : text;
    }

    PseudoTerminal pty;
    // Must stay declared after the terminal, which it takes at construction.
    LineTimeline line{pty};
};

TEST_F(PlayerTest, RunAdvancesByHoldAndStaysOnAZeroHold)
{
    MakeScenes({2.0, 0.0, 3.0});
    OpenLinkAndForget();
    // Switched on beforehand to show that starting a run turns it off.
    view.autoTransfer = true;
    Start();
    EXPECT_EQ(SceneBytes(1), TakeScenes());
    EXPECT_EQ("Transferred the scene to the serial port", reporter.status);
    EXPECT_EQ("Running", view.runState);
    EXPECT_FALSE(view.autoTransfer);

    EXPECT_EQ(20, TicksToAdvance(100));
    EXPECT_EQ(1, player.activeScene);
    EXPECT_EQ(1, view.shown);
    EXPECT_TRUE(player.running);
    EXPECT_EQ(SceneBytes(2), TakeScenes());

    // The zero hold keeps the run on the second scene, so the third is never sent.
    EXPECT_EQ(-1, TicksToAdvance(200));
    EXPECT_EQ("", TakeScenes());
    EXPECT_EQ("", view.countdown);
}

TEST_F(PlayerTest, LastSceneWrapsToTheFirst)
{
    MakeScenes({0.5, 0.5});
    OpenLinkAndForget();
    // A run begins at the shown scene, here the last one, so the first advance has to wrap.
    view.shown = 1;
    Start();
    EXPECT_EQ(5, TicksToAdvance(10));
    EXPECT_EQ(0, player.activeScene);
    EXPECT_EQ(SceneBytes(2) + " " + SceneBytes(1), TakeScenes());
}

// Ten tenths add up to a hair below one second; the hold still ends on its
// own tick.
class HoldTest : public PlayerTest, public ::testing::WithParamInterface<std::pair<double, int>>
{
};

TEST_P(HoldTest, HoldsEndOnTheTickOfTheirTenthsOfASecond)
{
    MakeScenes({GetParam().first, 0.0});
    OpenLinkAndForget();
    Start();
    // The five spare ticks let a late advance show up as a wrong count instead of -1.
    EXPECT_EQ(GetParam().second, TicksToAdvance(GetParam().second + 5));
}

INSTANTIATE_TEST_SUITE_P(Holds, HoldTest,
                         ::testing::Values(std::make_pair(0.1, 1), std::make_pair(0.5, 5),
                                           std::make_pair(1.0, 10), std::make_pair(2.0, 20),
                                           std::make_pair(3.0, 30), std::make_pair(5.0, 50),
                                           std::make_pair(10.0, 100), std::make_pair(120.0, 1200)));

TEST_F(PlayerTest, CountdownShowsHalfSecondStepsAndFreezesWhilePaused)
{
    MakeScenes({2.0, 0.0});
    OpenLinkAndForget();
    Start();
    std::vector<std::string> shown;
    for (int tick = 1; tick <= 12; ++tick) {
        player.Tick(scenario);
        shown.push_back(view.countdown);
    }
    // The text changes on every fifth tick: after 5 ticks 1.5 s of the 2.0 s remain, after 10
    // ticks 1.0 s. Before the fifth tick nothing is shown.
    const std::vector<std::string> expected = {"",    "",    "",    "",    "1.5", "1.5",
                                               "1.5", "1.5", "1.5", "1.0", "1.0", "1.0"};
    EXPECT_EQ(expected, shown);

    player.paused = true;
    Ticks(30);
    EXPECT_EQ("1.0", view.countdown);
    EXPECT_EQ(0, player.activeScene);
    player.paused = false;
    // Twelve of the 20 ticks had passed before the pause and the 30 paused ones do not count,
    // which leaves 8.
    EXPECT_EQ(8, TicksToAdvance(20));
    // A new scene shows its full hold at once; a zero hold shows nothing.
    EXPECT_EQ("", view.countdown);
}

TEST_F(PlayerTest, AHoldBeyondTheLargestTickCountHoldsUntilTheNextCommand)
{
    // 1e18 seconds are 1e19 ticks, more than a signed 64-bit integer can hold (about 9.2e18).
    MakeScenes({1e18, 2.0});
    OpenLinkAndForget();
    Start();
    EXPECT_EQ(-1, TicksToAdvance(100));
    EXPECT_EQ(0, player.activeScene);
    // Doubles of this size lie 128 apart, so taking off the ten elapsed seconds does not change
    // the value.
    EXPECT_EQ("1000000000000000000.0", view.countdown);

    player.Step(scenario, 1);
    EXPECT_EQ(1, player.activeScene);
    EXPECT_EQ(20, TicksToAdvance(30));
}

TEST_F(PlayerTest, NextAndPreviousDuringARunResendAndRestartTheHold)
{
    MakeScenes({2.0, 3.0, 1.0});
    OpenLinkAndForget();
    Start();
    Ticks(15);
    TakeScenes();

    player.Step(scenario, 1);
    EXPECT_TRUE(player.running);
    EXPECT_EQ(1, player.activeScene);
    EXPECT_EQ(SceneBytes(2), TakeScenes());
    // The full 3.0 s count from the step; the 15 ticks spent on the first scene are not carried
    // over. The advance at the end sends the third scene, which is why it leads the bytes expected
    // below.
    EXPECT_EQ(30, TicksToAdvance(40));

    player.Step(scenario, -1);
    player.Step(scenario, -1);
    EXPECT_EQ(0, player.activeScene);
    player.Step(scenario, -1);
    EXPECT_EQ(2, player.activeScene);
    EXPECT_EQ(2, view.shown);
    EXPECT_EQ(SceneBytes(3) + " " + SceneBytes(2) + " " + SceneBytes(1) + " " + SceneBytes(3),
              TakeScenes());
}

TEST_F(PlayerTest, SteppingWithoutARunOnlyMovesTheShownScene)
{
    MakeScenes({1.0, 1.0});
    OpenLinkAndForget();
    player.Step(scenario, 1);
    EXPECT_EQ(1, view.shown);
    player.Step(scenario, 1);
    EXPECT_EQ(0, view.shown);
    player.Step(scenario, -1);
    EXPECT_EQ(1, view.shown);
    EXPECT_EQ("", TakeScenes());
    // Nothing was transmitted, so no scene counts as active although the shown one moved.
    EXPECT_EQ(-1, player.activeScene);
}

TEST_F(PlayerTest, KeepAliveGoesOutEveryTenthTickWhileTheLinkIsOpen)
{
    // With the link closed the ticks send nothing and do not open it. Thirty is a multiple of ten,
    // so the next keep-alive is due ten ticks after opening whether or not these were counted.
    Ticks(30);
    EXPECT_EQ("", line.Take());

    OpenLinkAndForget();
    Ticks(9);
    EXPECT_EQ("", line.Take());
    Ticks(1);
    EXPECT_EQ("F8", line.Take());
    Ticks(20);
    EXPECT_EQ("F8 F8", line.Take());

    link_close();
    Ticks(20);
    EXPECT_EQ("", line.Take());
}

TEST_F(PlayerTest, StopEndsTheRun)
{
    MakeScenes({1.0, 1.0});
    OpenLinkAndForget();
    Start();
    Ticks(3);
    // Set by hand because three ticks are too few for a countdown to appear, and Stop has to be
    // seen clearing one.
    view.countdown = "0.5";
    player.Stop();
    EXPECT_FALSE(player.running);
    EXPECT_EQ(-1, player.activeScene);
    EXPECT_EQ(0.0, player.holdElapsed);
    EXPECT_EQ("stopped", view.runState);
    EXPECT_EQ("", view.countdown);
    EXPECT_EQ(-1, TicksToAdvance(30));
}

TEST_F(PlayerTest, NothingIsSentWhileNoSceneIsActive)
{
    // The link is deliberately left closed: a refused transmission must neither open the port nor
    // touch the status.
    MakeScenes({0.0});
    reporter.status = "Edited";
    EXPECT_FALSE(player.Transmit(scenario, -1, false));
    EXPECT_FALSE(player.Transmit(scenario, 0, true));
    EXPECT_FALSE(link_isopen());
    EXPECT_EQ("", line.Take());
    EXPECT_EQ("Edited", reporter.status);
}

TEST_F(PlayerTest, AutomaticTransferSendsOnlyWhenOn)
{
    MakeScenes({0.0, 0.0});
    OpenLinkAndForget();
    view.shown = 1;
    EXPECT_FALSE(player.AutoTransmit(scenario, -1));
    EXPECT_EQ(-1, player.activeScene);
    EXPECT_EQ("", line.Take());

    view.autoTransfer = true;
    // Scene -1 stands for the shown scene, here index 1; an index of 0 or more is sent as given.
    EXPECT_TRUE(player.AutoTransmit(scenario, -1));
    EXPECT_EQ(1, player.activeScene);
    EXPECT_TRUE(player.AutoTransmit(scenario, 0));
    EXPECT_EQ(0, player.activeScene);
    EXPECT_EQ(SceneBytes(2) + " " + SceneBytes(1), line.Take());
    EXPECT_FALSE(player.running);
}

TEST_F(PlayerTest, AutomaticTransferEndsARun)
{
    MakeScenes({1.0, 1.0});
    OpenLinkAndForget();
    Start();
    // Has to follow Start, which switches automatic transfer off.
    view.autoTransfer = true;
    EXPECT_TRUE(player.AutoTransmit(scenario, 1));
    EXPECT_FALSE(player.running);
    EXPECT_EQ(1, player.activeScene);
    // The hold of 1.0 s would end after 10 ticks if the run were still going.
    EXPECT_EQ(-1, TicksToAdvance(30));
}

// A serial port has no input lines: whatever the inputs are set to, nothing
// fires.
TEST_F(PlayerTest, SerialPortInputsNeverFire)
{
    MakeScenes({0.0, 0.0});
    // Function 1 jumps to scene index 1 while the run stands on index 0, so an input that fired
    // would change the scene, the line and the status. The zero holds rule out any other cause of
    // a change.
    scenario.inputFunction = {1, 1, 1, 1};
    OpenLinkAndForget();
    Start();
    TakeScenes();
    Ticks(30);
    EXPECT_EQ(0, player.activeScene);
    // All four line bits high means no input is pressed, since a pressed input pulls its line low.
    EXPECT_EQ(0x0F, player.inputState);
    EXPECT_EQ(0, view.shown);
    EXPECT_EQ("", TakeScenes());
    EXPECT_EQ("Transferred the scene to the serial port", reporter.status);
}

} // namespace
