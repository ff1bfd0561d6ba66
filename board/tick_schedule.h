#pragma once

#include <cstdint>
#include <functional>

// Nanoseconds on the system's monotonic clock, which no change of the
// wall-clock time moves.
int64_t MonotonicNanoseconds();

// The deadlines of a periodic tick. Tick k is due at start + k × period on
// the monotonic clock, so that a tick that came a little late makes the next
// interval shorter and lateness never adds up over a show: a repeating timer
// that simply waits a period after each tick ends a 10-minute show seconds
// late. After a stall longer than a whole period (a suspended machine, a main
// loop blocked by a long operation) the grid starts again from the moment
// the late tick is handled, so that no burst of ticks catches up.
class TickSchedule
{
public:
    using Clock = std::function<int64_t()>;

    explicit TickSchedule(int periodMilliseconds, Clock clock = MonotonicNanoseconds);

    // The grid starts now. Returns the milliseconds to the first tick.
    int Start();
    // A tick is handled now. Returns the milliseconds to the next one,
    // rounded up so that no tick comes before its deadline.
    int Advance();

    // When the next tick is due, in the clock's nanoseconds.
    int64_t NextDeadline() const { return deadline; }
    // How often the grid started again after a stall.
    int Restarts() const { return restarts; }

private:
    int MillisecondsTo(int64_t moment, int64_t now) const;

    int64_t period;
    Clock clock;
    int64_t deadline = 0;
    int restarts = 0;
};
