#include "board/tick_schedule.h"

#include <ctime>

int64_t MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

TickSchedule::TickSchedule(int periodMilliseconds, Clock clock)
    : period(static_cast<int64_t>(periodMilliseconds) * 1000000), clock(std::move(clock))
{
}

int TickSchedule::Start()
{
    const int64_t now = clock();
    deadline = now + period;
    return MillisecondsTo(deadline, now);
}

int TickSchedule::Advance()
{
    const int64_t now = clock();
    deadline += period;
    // Handled more than a whole period late: the tick it would be due now
    // is not made up for.
    if (now >= deadline) {
        deadline = now + period;
        ++restarts;
    }
    return MillisecondsTo(deadline, now);
}

int TickSchedule::MillisecondsTo(int64_t moment, int64_t now) const
{
    const int64_t remaining = moment - now;
    return static_cast<int>((remaining + 999999) / 1000000);
}
