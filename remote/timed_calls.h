#pragma once

// Calls due at a time of the wall clock ("at" of a command), made on a
// thread of its own when their time comes. The wall clock is the one NTP
// keeps: players on several computers act together by their own clocks. A
// bounded number wait at once.
#include "remote/utc_time.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

class TimedCalls
{
public:
    static constexpr std::size_t LIMIT = 16;

    TimedCalls() = default;
    // Calls not yet due are dropped.
    ~TimedCalls();
    TimedCalls(const TimedCalls&) = delete;
    TimedCalls& operator=(const TimedCalls&) = delete;

    // False when LIMIT calls wait already.
    bool Add(WallClock::time_point at, std::function<void()> call);
    std::size_t Waiting() const;

private:
    void Serve();

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::multimap<WallClock::time_point, std::function<void()>> due;
    bool ending = false;
    std::thread worker;
};
