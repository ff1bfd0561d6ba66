// Board operations as sequences of steps: where a stop takes effect, and the
// time the line still needs.
#include "board/board_sequence.h"

#include "link/wait_recorder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A step that notes its name when it runs; `fails` ends the sequence there.
BoardStep Noting(std::vector<std::string>& ran, const std::string& name, int pauseMs,
                 bool fails = false)
{
    BoardStep step;
    step.act = [&ran, name, fails](const BoardSequence&) {
        ran.push_back(name);
        return !fails;
    };
    step.pauseMs = pauseMs;
    return step;
}

// Steps a, b (which may not be stopped before), c, then the ending e.
BoardSequence Stoppable(std::vector<std::string>& ran)
{
    BoardSequence sequence;
    sequence.Add(Noting(ran, "a", 10));
    BoardStep b = Noting(ran, "b", 20);
    b.mayStopBefore = false;
    sequence.Add(b);
    sequence.Add(Noting(ran, "c", 30));
    BoardStep end = Noting(ran, "e", 40);
    end.closing = true;
    sequence.Add(end);
    return sequence;
}

TEST(BoardSequenceTest, RunsEveryStepWithItsPauseAfterIt)
{
    std::vector<std::string> ran;
    BoardSequence sequence = Stoppable(ran);
    WaitRecorder waits;
    RunWaiting(sequence);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "e"}), ran);
    EXPECT_EQ((std::vector<int>{10, 20, 30, 40}), waits.Waits());
    EXPECT_FALSE(sequence.Stopped());
    EXPECT_FALSE(sequence.Failed());
}

TEST(BoardSequenceTest, AStopTakesEffectWhereItIsAllowedAndTheEndingRuns)
{
    const struct
    {
        int stepsBefore; // steps run before the stop is asked
        std::vector<std::string> ran;
    } cases[] = {
        {0, {"e"}},
        {1, {"a", "b", "e"}}, // b follows a unless nothing ran
        {2, {"a", "b", "e"}},
        {3, {"a", "b", "c", "e"}}, // the ending itself is never skipped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stepsBefore);
        std::vector<std::string> ran;
        BoardSequence sequence = Stoppable(ran);
        WaitRecorder waits;
        for (int step = 0; step < c.stepsBefore; ++step)
            sequence.Step();
        sequence.Stop();
        RunWaiting(sequence);
        EXPECT_EQ(c.ran, ran);
        EXPECT_EQ(c.stepsBefore < 3, sequence.Stopped());
    }
}

TEST(BoardSequenceTest, AFailedStepEndsTheSequenceWithoutItsEndingOrPause)
{
    std::vector<std::string> ran;
    BoardSequence sequence;
    sequence.Add(Noting(ran, "a", 10));
    sequence.Add(Noting(ran, "b", 20, true));
    sequence.Add(Noting(ran, "c", 30));
    BoardStep end = Noting(ran, "e", 40);
    end.closing = true;
    sequence.Add(end);
    WaitRecorder waits;
    RunWaiting(sequence);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), ran);
    EXPECT_EQ(std::vector<int>{10}, waits.Waits());
    EXPECT_TRUE(sequence.Failed());
}

TEST(BoardSequenceTest, TimeLeftIsTheBytesAtTheirRatesAndThePausesToCome)
{
    BoardSequence sequence;
    BoardStep open; // 1 byte at 9600: 10 bits, 1.04 ms, rounded up
    open.act = [](const BoardSequence&) { return true; };
    open.bytes = 1;
    open.pauseMs = 500;
    sequence.Add(open);
    BoardStep reset = open; // a break of 200 ms on the line
    reset.bytes = 0;
    reset.holdMs = 200;
    reset.scene = 0;
    sequence.Add(reset);
    BoardStep scene = open; // 4,600 bytes at 115200: 399.3 ms
    scene.bytes = 4600;
    scene.baud = 115200;
    scene.pauseMs = 100;
    scene.scene = 3;
    sequence.Add(scene);

    const long long expected[] = {2 + 500 + 200 + 500 + 400 + 100, 200 + 500 + 400 + 100, 400 + 100,
                                  0};
    const int scenes[] = {-1, 0, 3, 3};
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(expected[step], sequence.RemainingMs());
        EXPECT_EQ(scenes[step], sequence.Scene());
        sequence.Step();
    }
}

} // namespace
