// Running the scenario through the session without a window, tick by tick,
// on a pseudo-terminal that stands in for the serial port: holds, the
// countdown, stepping, stopping, the keep-alive, automatic transfer and a
// serial port's lack of inputs. The inputs of an FTDI adapter are in
// run_inputs_test.cpp.
#include "session/session_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using PlayerTest = SessionTest;

// Each tick stands for a tenth of a second, so a hold of 2.0 is 20 ticks. A hold of zero never
// runs out by itself, and the third scene is there to show that the run stays although another
// scene follows.
TEST_F(PlayerTest, RunAdvancesByHoldAndStaysOnAZeroHold)
{
    MakeScenes({2.0, 0.0, 3.0});
    OpenLinkAndForget();
    session.SetAutoTransfer(true);
    Start();
    EXPECT_EQ(SceneBytes(1), TakeScenes());
    EXPECT_EQ("Transferred the scene to the serial port", reporter.status);
    EXPECT_TRUE(session.State().running);
    // Starting a run switches automatic transfer off, even though it was switched on just before.
    EXPECT_FALSE(session.State().autoTransfer);

    EXPECT_EQ(20, TicksToAdvance(100));
    EXPECT_EQ(1, session.State().active);
    EXPECT_EQ(1, session.Selected());
    EXPECT_TRUE(session.State().running);
    EXPECT_EQ(SceneBytes(2), TakeScenes());

    EXPECT_EQ(-1, TicksToAdvance(200));
    // Keep-alives fall due during these 200 ticks; TakeScenes leaves them out, so an empty result
    // means that no scene was sent again.
    EXPECT_EQ("", TakeScenes());
    EXPECT_EQ("", session.State().countdown);
}

// The run starts at the selected scene, not at the first, so one hold of 5 ticks is enough to
// reach the end of the list and wrap.
TEST_F(PlayerTest, LastSceneWrapsToTheFirst)
{
    MakeScenes({0.5, 0.5});
    OpenLinkAndForget();
    session.Select(1);
    Start();
    EXPECT_EQ(5, TicksToAdvance(10));
    EXPECT_EQ(0, session.State().active);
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
    // The limit is five ticks above the expected count, so a hold that ends slightly late gives
    // its real tick in the failure instead of -1.
    EXPECT_EQ(GetParam().second, TicksToAdvance(GetParam().second + 5));
}

INSTANTIATE_TEST_SUITE_P(Holds, HoldTest,
                         ::testing::Values(std::make_pair(0.1, 1), std::make_pair(0.5, 5),
                                           std::make_pair(1.0, 10), std::make_pair(2.0, 20),
                                           std::make_pair(3.0, 30), std::make_pair(5.0, 50),
                                           std::make_pair(10.0, 100), std::make_pair(120.0, 1200)));

// The text changes only when a whole number of half seconds is left. Tick 5 leaves 15 of 20 tenths
// and shows 1.5, which stays until tick 10 leaves 10 tenths and shows 1.0. At tick 12 it still
// reads 1.0 with 8 tenths left.
TEST_F(PlayerTest, CountdownShowsHalfSecondStepsAndFreezesWhilePaused)
{
    MakeScenes({2.0, 0.0});
    OpenLinkAndForget();
    Start();
    std::vector<std::string> shown;
    for (int tick = 1; tick <= 12; ++tick) {
        session.Tick();
        shown.push_back(session.State().countdown.utf8_string());
    }
    const std::vector<std::string> expected = {"",    "",    "",    "",    "1.5", "1.5",
                                               "1.5", "1.5", "1.5", "1.0", "1.0", "1.0"};
    EXPECT_EQ(expected, shown);

    session.Apply(RunCommand::Pause());
    Ticks(30);
    EXPECT_EQ("1.0", session.State().countdown);
    EXPECT_EQ(0, session.State().active);
    session.Apply(RunCommand::Resume());
    // The 30 paused ticks do not count: 12 of the 20 were used before the pause, so 8 remain.
    EXPECT_EQ(8, TicksToAdvance(20));
    // A new scene shows its full hold at once; a zero hold shows nothing.
    EXPECT_EQ("", session.State().countdown);
}

// A hold of 1e18 seconds would be 1e19 ticks, more than a signed 64-bit integer can hold. It must
// neither overflow into an early advance nor spoil the hold of the scene that comes after it.
TEST_F(PlayerTest, AHoldBeyondTheLargestTickCountHoldsUntilTheNextCommand)
{
    MakeScenes({1e18, 2.0});
    OpenLinkAndForget();
    Start();
    EXPECT_EQ(-1, TicksToAdvance(100));
    EXPECT_EQ(0, session.State().active);
    EXPECT_EQ("1000000000000000000.0", session.State().countdown);

    session.Apply(RunCommand::Next());
    EXPECT_EQ(1, session.State().active);
    EXPECT_EQ(20, TicksToAdvance(30));
}

TEST_F(PlayerTest, NextAndPreviousDuringARunResendAndRestartTheHold)
{
    MakeScenes({2.0, 3.0, 1.0});
    OpenLinkAndForget();
    Start();
    Ticks(15);
    TakeScenes();

    session.Apply(RunCommand::Next());
    EXPECT_TRUE(session.State().running);
    EXPECT_EQ(1, session.State().active);
    EXPECT_EQ(SceneBytes(2), TakeScenes());
    // The full 30 ticks of the new scene, not the 5 that were left of the old hold. This wait also
    // moves the run on to the third scene, from which the steps back begin.
    EXPECT_EQ(30, TicksToAdvance(40));

    session.Apply(RunCommand::Previous());
    session.Apply(RunCommand::Previous());
    EXPECT_EQ(0, session.State().active);
    session.Apply(RunCommand::Previous());
    EXPECT_EQ(2, session.State().active);
    EXPECT_EQ(2, session.Selected());
    // Scene 3 comes first because its predecessor's hold ran out above; the three steps back then
    // send 2, 1 and, wrapping, 3.
    EXPECT_EQ(SceneBytes(3) + " " + SceneBytes(2) + " " + SceneBytes(1) + " " + SceneBytes(3),
              TakeScenes());
}

// With no run, a step changes the selection and wraps at both ends, but it sends nothing and makes
// no scene active, even with the link open.
TEST_F(PlayerTest, SteppingWithoutARunOnlyMovesTheShownScene)
{
    MakeScenes({1.0, 1.0});
    OpenLinkAndForget();
    session.Apply(RunCommand::Next());
    EXPECT_EQ(1, session.Selected());
    session.Apply(RunCommand::Next());
    EXPECT_EQ(0, session.Selected());
    session.Apply(RunCommand::Previous());
    EXPECT_EQ(1, session.Selected());
    EXPECT_EQ("", TakeScenes());
    EXPECT_EQ(-1, session.State().active);
}

TEST_F(PlayerTest, KeepAliveGoesOutEveryTenthTickWhileTheLinkIsOpen)
{
    // Thirty is a multiple of ten, so the counts below hold whether or not ticks are counted while
    // the link is closed.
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

// Stopping in the middle of a hold must clear it: a leftover count could advance a run that no
// longer exists. The value for no hold is -1, not 0.
TEST_F(PlayerTest, StopEndsTheRun)
{
    MakeScenes({1.0, 1.0});
    OpenLinkAndForget();
    Start();
    Ticks(5);
    EXPECT_EQ("0.5", session.State().countdown);
    session.StopRun();
    EXPECT_FALSE(session.State().running);
    EXPECT_EQ(-1, session.State().active);
    // Nothing of the hold is left.
    EXPECT_EQ(-1, session.State().remainingTenths);
    EXPECT_EQ("", session.State().countdown);
    EXPECT_EQ(-1, TicksToAdvance(30));
}

TEST_F(PlayerTest, NothingIsSentWhileNoSceneIsActive)
{
    MakeScenes({0.0});
    // A known text is put in first, so that a refused call that still reports something is
    // noticed.
    reporter.status = "Edited";
    EXPECT_FALSE(session.TransmitScene(-1, false));
    EXPECT_FALSE(session.TransmitScene(0, true));
    EXPECT_FALSE(link_isopen());
    EXPECT_EQ("", line.Take());
    EXPECT_EQ("Edited", reporter.status);
}

// AutoTransmit takes a scene index, or -1 for the selected scene. While the setting is off it
// returns false and leaves the active scene alone; when on, it sends the scene and makes it active
// without starting a run.
TEST_F(PlayerTest, AutomaticTransferSendsOnlyWhenOn)
{
    MakeScenes({0.0, 0.0});
    OpenLinkAndForget();
    session.Select(1);
    EXPECT_FALSE(session.AutoTransmit(-1));
    EXPECT_EQ(-1, session.State().active);
    EXPECT_EQ("", line.Take());

    session.SetAutoTransfer(true);
    EXPECT_TRUE(session.AutoTransmit(-1));
    EXPECT_EQ(1, session.State().active);
    EXPECT_TRUE(session.AutoTransmit(0));
    EXPECT_EQ(0, session.State().active);
    // No tick is made in this test, so no keep-alive can stand between the two scenes on the line.
    EXPECT_EQ(SceneBytes(2) + " " + SceneBytes(1), line.Take());
    EXPECT_FALSE(session.State().running);
}

TEST_F(PlayerTest, AutomaticTransferEndsARun)
{
    MakeScenes({1.0, 1.0});
    OpenLinkAndForget();
    Start();
    session.SetAutoTransfer(true);
    EXPECT_TRUE(session.AutoTransmit(1));
    EXPECT_FALSE(session.State().running);
    EXPECT_EQ(1, session.State().active);
    // The scene has a hold of 10 ticks, but holds count only in a run, so it stays active.
    EXPECT_EQ(-1, TicksToAdvance(30));
}

// A serial port has no input lines: whatever the inputs are set to, nothing
// fires.
TEST_F(PlayerTest, SerialPortInputsNeverFire)
{
    MakeScenes({0.0, 0.0});
    // Code 1 jumps to the scene at index 1, so an input that fired would move the run off scene 0
    // and replace the status text. The zero holds rule out any other cause of a move.
    Model().inputFunction = {1, 1, 1, 1};
    OpenLinkAndForget();
    Start();
    TakeScenes();
    Ticks(30);
    EXPECT_EQ(0, session.State().active);
    // A pressed input pulls its bit low, so 0x0F means that all four lines read as released.
    EXPECT_EQ(0x0Fu, session.State().inputLines);
    EXPECT_EQ(0, session.Selected());
    EXPECT_EQ("", TakeScenes());
    EXPECT_EQ("Transferred the scene to the serial port", reporter.status);
}

} // namespace
