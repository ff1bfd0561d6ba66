// The auxiliary inputs of a run in the session, without a window: the four
// switch lines of a Lumidrop FTDI adapter, read from the fake adapter on every
// tick, with the debounce's pauses recorded through the wait seam. What the
// inputs send to the boards is what the adapter was given to write.
#include "session/session_fixture.h"

#include "board/fake_adapter.h"
#include "link/wait_recorder.h"
#include "support/hex.h"

#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

class PlayerInputTest : public SessionTest
{
protected:
    // Four scenes with no hold; the run stands on the second when a test
    // starts, with nothing written yet.
    void SetUp() override
    {
        SessionTest::SetUp();
        settings.com = "Lumidrop USB (1)";
        for (int id = 1; id <= 4; ++id) {
            const std::string text = std::to_string(id);
            scenario.scenes.push_back(MakeScene({Row(text.c_str(), "", 0, "")}, 0, 0.0));
        }
        scenario.inputFunction = {2, INPUT_NEXT, INPUT_PREVIOUS, INPUT_PAUSE};
        session.Select(1);
        Start();
        ASSERT_EQ(LINK_FTDI, link_kind());
        FakeAdapter().written.clear();
    }

    void Start()
    {
        SessionTest::Start();
        ASSERT_EQ("Transferred the scene to the serial port", reporter.status);
    }

    // Input n (1 to 4) pressed (its line pulled low) and held.
    void Press(int input) { FakeAdapter().pins &= ~(1u << (input - 1)); }
    void Release(int input) { FakeAdapter().pins |= 1u << (input - 1); }

    // What the adapter was given to write since the last call.
    std::string TakeWritten()
    {
        const std::string text = Hex(FakeAdapter().written);
        FakeAdapter().written.clear();
        return text;
    }

    // Opening the adapter goes through the reset's pauses; none of them is
    // slept.
    WaitRecorder anyWaits;
    FakeAdapterInstalled adapter;
    Scenario& scenario = session.Show().scenario;
};

struct InputCase
{
    const char* name;
    int input;
    int function;
    int startScene;
    int expectedScene;
    bool pausedAfter;
};

void PrintTo(const InputCase& entry, std::ostream* out)
{
    *out << entry.name;
}

class InputFunctionTest : public PlayerInputTest, public ::testing::WithParamInterface<InputCase>
{
};

TEST_P(InputFunctionTest, EachInputFunctionActsOnTheRun)
{
    const InputCase& entry = GetParam();
    scenario.inputFunction[entry.input - 1] = entry.function;
    // The run moved to the start scene, whose bytes are not the input's.
    ASSERT_TRUE(session.Apply(RunCommand::GoTo(entry.startScene)).Done());
    FakeAdapter().written.clear();
    Press(entry.input);
    session.Tick();
    EXPECT_EQ(entry.expectedScene, session.State().active);
    EXPECT_EQ(entry.expectedScene, session.Selected());
    EXPECT_EQ(entry.pausedAfter, session.State().paused);
    EXPECT_TRUE(session.State().running);
    EXPECT_EQ("Input " + std::to_string(entry.input) + " active", reporter.status);
    // A new scene goes out once; staying on the scene sends nothing.
    EXPECT_EQ(entry.expectedScene != entry.startScene ? SceneBytes(entry.expectedScene + 1) : "",
              TakeWritten());
}

INSTANTIATE_TEST_SUITE_P(
    Functions, InputFunctionTest,
    ::testing::Values(InputCase{"Restart", 1, 0, 2, 0, false},
                      InputCase{"SceneNumber", 1, 2, 1, 2, false},
                      InputCase{"SceneNumberOnAnotherLine", 4, 3, 1, 3, false},
                      InputCase{"Next", 2, INPUT_NEXT, 1, 2, false},
                      InputCase{"NextAfterTheLastIsTheFirst", 2, INPUT_NEXT, 3, 0, false},
                      InputCase{"Previous", 3, INPUT_PREVIOUS, 1, 0, false},
                      InputCase{"PreviousBeforeTheFirstIsTheLast", 3, INPUT_PREVIOUS, 0, 3, false},
                      InputCase{"Pause", 4, INPUT_PAUSE, 1, 1, true},
                      InputCase{"PauseOnAnotherLine", 1, INPUT_PAUSE, 2, 2, true}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return info.param.name; });

TEST_F(PlayerInputTest, PauseTogglesOnEachPress)
{
    Press(4);
    session.Tick();
    EXPECT_TRUE(session.State().paused);
    Release(4);
    session.Tick();
    EXPECT_TRUE(session.State().paused);
    Press(4);
    session.Tick();
    EXPECT_FALSE(session.State().paused);
    EXPECT_EQ("Input 4 active", reporter.status);
    EXPECT_EQ("", TakeWritten());
}

TEST_F(PlayerInputTest, JumpToTheActiveSceneOnlyReportsAndTheHoldGoesOn)
{
    scenario.scenes[1].hold = 2.0;
    scenario.inputFunction[0] = 1;
    Ticks(5);
    Press(1);
    session.Tick();
    EXPECT_EQ(1, session.State().active);
    EXPECT_EQ("", TakeWritten());
    EXPECT_EQ("Input 1 active", reporter.status);
    // Six tenths of the hold have passed: the countdown last showed 1.5 s.
    EXPECT_EQ(15, session.State().remainingTenths);
    EXPECT_EQ(14, TicksToAdvance(20));
}

TEST_F(PlayerInputTest, CodeNamingNoSceneOnlyReports)
{
    scenario.inputFunction[0] = 9;
    Press(1);
    session.Tick();
    EXPECT_EQ(1, session.State().active);
    EXPECT_EQ(1, session.Selected());
    EXPECT_TRUE(session.State().running);
    EXPECT_FALSE(session.State().paused);
    EXPECT_EQ("Input 1 active", reporter.status);
    EXPECT_EQ("", TakeWritten());
}

TEST_F(PlayerInputTest, BouncingLineFiresOnce)
{
    // Input 2 (next) bounces for 20 ms before it settles low.
    const unsigned char low = 0x0D, high = 0x0F;
    FakeAdapter().readings = {low, high, low, high, low};
    FakeAdapter().pins = low;
    WaitRecorder waits;
    session.Tick();
    EXPECT_EQ(2, session.State().active);
    Ticks(5);
    EXPECT_EQ(2, session.State().active);
    EXPECT_EQ(SceneBytes(3), TakeWritten());
    // Four changing readings, then five equal ones, 5 ms apart.
    EXPECT_EQ(std::vector<int>(9, 5), waits.Waits());
}

TEST_F(PlayerInputTest, LinesThatNeverSettleStopTheDebounceAfterAWhile)
{
    std::deque<unsigned char> chatter;
    for (int reading = 0; reading < 1000; ++reading)
        chatter.push_back(reading % 2 ? 0x0F : 0x0D);
    FakeAdapter().readings = chatter;
    WaitRecorder waits;
    session.Tick();
    EXPECT_EQ(std::vector<int>(40, 5), waits.Waits());
    // The last reading counts: input 2 (next) is down.
    EXPECT_EQ(FakeAdapter().pins, session.State().inputLines);
    EXPECT_EQ(0x0Du, session.State().inputLines);
    EXPECT_EQ(2, session.State().active);
}

TEST_F(PlayerInputTest, LineActiveBeforeTheRunFiresOnTheFirstTick)
{
    session.StopRun();
    Press(2);
    Ticks(10);
    EXPECT_EQ(0x0Fu, session.State().inputLines);
    EXPECT_EQ(-1, session.State().active);
    session.Select(1);
    Start();
    session.Tick();
    EXPECT_EQ(2, session.State().active);
    EXPECT_EQ("Input 2 active", reporter.status);
}

} // namespace
