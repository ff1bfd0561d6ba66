// The tick grid: each tick due at start + k × period whatever the lateness
// of the one before, and a fresh grid after a stall instead of a burst.
#include "board/tick_schedule.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t MS = 1000000;

class TickScheduleTest : public ::testing::Test
{
protected:
    int64_t now = 5000 * MS;
    TickSchedule schedule{100, [this] { return now; }};
};

TEST_F(TickScheduleTest, LateTicksShortenTheNextIntervalSoTheGridHolds)
{
    const int64_t start = now;
    EXPECT_EQ(100, schedule.Start());
    const struct
    {
        double handledAtMs; // after the start
        int expectedWaitMs;
        double nextDeadlineMs;
    } ticks[] = {
        {100.0, 100, 200}, // on time
        {200.4, 100, 300}, // 0.4 ms late: rounded up, never early
        {303.0, 97, 400},  // 3 ms late
        {499.9, 1, 500},   // 99.9 ms late, still within the period
        {500.0, 100, 600},
    };
    for (const auto& tick : ticks) {
        SCOPED_TRACE(tick.handledAtMs);
        now = start + static_cast<int64_t>(tick.handledAtMs * MS);
        EXPECT_EQ(tick.expectedWaitMs, schedule.Advance());
        EXPECT_EQ(start + static_cast<int64_t>(tick.nextDeadlineMs * MS), schedule.NextDeadline());
    }
    EXPECT_EQ(0, schedule.Restarts());
}

TEST_F(TickScheduleTest, AfterAStallTheGridStartsAgainWithoutABurst)
{
    const int64_t start = now;
    schedule.Start();
    // The tick due at 100 ms is handled at 2.35 s: one tick, then the next
    // a full period later, not the twenty-two that were missed.
    now = start + 2350 * MS;
    EXPECT_EQ(100, schedule.Advance());
    EXPECT_EQ(now + 100 * MS, schedule.NextDeadline());
    EXPECT_EQ(1, schedule.Restarts());
    // Exactly one period late counts as a stall too: the next tick would be
    // due at once.
    now = schedule.NextDeadline() + 100 * MS;
    EXPECT_EQ(100, schedule.Advance());
    EXPECT_EQ(2, schedule.Restarts());
}

TEST_F(TickScheduleTest, AMinuteOfLateTicksEndsOnItsDeadlineNotTheSumOfTheirLateness)
{
    const int64_t start = now;
    schedule.Start();
    // Every tick handled 1 to 40 ms after its deadline, as a busy machine
    // would; the repeating timer this replaces added each lateness up.
    for (int tick = 1; tick < 600; ++tick) {
        now = schedule.NextDeadline() + (1 + (tick * 37) % 40) * MS;
        schedule.Advance();
    }
    EXPECT_EQ(start + 60000 * MS, schedule.NextDeadline());
}

TEST(MonotonicClockTest, NeverGoesBack)
{
    const int64_t first = MonotonicNanoseconds();
    EXPECT_GT(first, 0);
    EXPECT_GE(MonotonicNanoseconds(), first);
}

} // namespace
