#include "link/wait.h"

#include <chrono>
#include <thread>

namespace {

void SleepMilliseconds(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

WaitFunction& CurrentWait()
{
    static WaitFunction wait = SleepMilliseconds;
    return wait;
}

} // namespace

void WaitMilliseconds(int milliseconds)
{
    CurrentWait()(milliseconds);
}

WaitFunction SetWaitFunction(WaitFunction wait)
{
    WaitFunction previous = CurrentWait();
    CurrentWait() = wait ? std::move(wait) : WaitFunction(SleepMilliseconds);
    return previous;
}
