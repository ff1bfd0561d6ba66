#include "remote/timed_calls.h"

TimedCalls::~TimedCalls()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        ending = true;
    }
    changed.notify_all();
    if (worker.joinable())
        worker.join();
}

bool TimedCalls::Add(WallClock::time_point at, std::function<void()> call)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (ending || due.size() >= LIMIT)
            return false;
        due.emplace(at, std::move(call));
        if (!worker.joinable())
            worker = std::thread([this] { Serve(); });
    }
    changed.notify_all();
    return true;
}

std::size_t TimedCalls::Waiting() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return due.size();
}

void TimedCalls::Serve()
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!ending) {
        if (due.empty()) {
            changed.wait(lock);
            continue;
        }
        const WallClock::time_point next = due.begin()->first;
        if (WallClock::now() < next) {
            // A wait on the wall clock: a clock that NTP sets follows.
            changed.wait_until(lock, next);
            continue;
        }
        std::function<void()> call = std::move(due.begin()->second);
        due.erase(due.begin());
        lock.unlock();
        call();
        lock.lock();
    }
}
