#pragma once

// How time passes for the tool. The pauses of the board commands go through
// the core's wait function; the run's ticks through the same clock. A test
// that drives the built tool cannot replace the wait function of another
// process, so two variables of the environment stand in for it:
// LUMIDROP_CLI_TIME_SCALE=N lets time pass N times faster (holds, ticks,
// pauses and retries alike) and LUMIDROP_CLI_WAIT_LOG=FILE appends each
// pause of the board commands, in milliseconds, to FILE, one a line (but
// those a pending stop cuts short, see cli/stop_signals.h).
#include <cstdint>

// Reads the environment and puts the wait function in place.
void SetUpToolTime();

// The tool's clock in nanoseconds: the monotonic clock, sped up.
int64_t ToolClockNanoseconds();

// Real milliseconds for a span of the tool's time (at least 1 for a span
// that is not 0).
int RealMilliseconds(int milliseconds);
