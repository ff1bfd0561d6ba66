#pragma once

// Points in time as the remote commands give them: ISO 8601 in UTC
// ("2025-06-01T20:15:00Z", "2025-06-01T20:15:00.250Z" or with an offset,
// "2025-06-01T22:15:00+02:00").
#include <chrono>
#include <string>
#include <string_view>

using WallClock = std::chrono::system_clock;

// False for anything that is not such a time (a date alone, a time without
// its zone, a field out of range).
bool ParseUtcTime(std::string_view text, WallClock::time_point& time);

// "2025-06-01T20:15:00.250Z", to the millisecond.
std::string UtcTimeText(WallClock::time_point time);
// A schedule's instant (seconds since 1970) as 2027-12-24T22:00:00Z; empty
// for none (below 0).
std::string UtcTimeText(long long seconds);
