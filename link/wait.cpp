/*
 * Keeps three replaceable functions, for pauses, for how real time passes and for write deadlines,
 * and sends calls through whichever is in place. A pause runs from WaitMilliseconds to the current
 * wait, which unless replaced hands on to the current real wait, by default a sleep of the thread.
 * PassRealTime enters at that second stage.
 */
#include "link/wait.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

namespace {

void SleepMilliseconds(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

constexpr unsigned long long BITS_PER_BYTE = 10;
constexpr unsigned long long SLACK_MS = 1000;

WriteDeadlineFunction& CurrentDeadline()
{
    static WriteDeadlineFunction deadline = LineWriteDeadline;
    return deadline;
}

WaitFunction& CurrentRealWait()
{
    static WaitFunction wait = SleepMilliseconds;
    return wait;
}

void RealWait(int milliseconds)
{
    CurrentRealWait()(milliseconds);
}

WaitFunction& CurrentWait()
{
    static WaitFunction wait = RealWait;
    return wait;
}

} // namespace

void WaitMilliseconds(int milliseconds)
{
    CurrentWait()(milliseconds);
}

void PassRealTime(int milliseconds)
{
    RealWait(milliseconds);
}

WaitFunction SetWaitFunction(WaitFunction wait)
{
    WaitFunction previous = CurrentWait();
    // Calling an empty std::function throws, so the default goes in instead; the other two setters
    // do the same.
    CurrentWait() = wait ? std::move(wait) : WaitFunction(RealWait);
    return previous;
}

WaitFunction SetRealWaitFunction(WaitFunction wait)
{
    WaitFunction previous = CurrentRealWait();
    CurrentRealWait() = wait ? std::move(wait) : WaitFunction(SleepMilliseconds);
    return previous;
}

int LineWriteDeadline(unsigned byteCount, unsigned baud)
{
    // Baud 0 counts as 1, which keeps the division defined.
    const unsigned long long rate = std::max(baud, 1u);
    // Rounded up: a byte that has not quite left is still on its way.
    const unsigned long long lineMs = (byteCount * BITS_PER_BYTE * 1000 + rate - 1) / rate;
    // One byte at 9600 baud takes 1.04 ms, rounded up to 2, so its deadline is 1002 ms.
    return static_cast<int>(std::min<unsigned long long>(lineMs + SLACK_MS, INT_MAX));
}

int WriteDeadlineMilliseconds(unsigned byteCount, unsigned baud)
{
    return CurrentDeadline()(byteCount, baud);
}

WriteDeadlineFunction SetWriteDeadlineFunction(WriteDeadlineFunction deadline)
{
    WriteDeadlineFunction previous = CurrentDeadline();
    CurrentDeadline() = deadline ? std::move(deadline) : WriteDeadlineFunction(LineWriteDeadline);
    return previous;
}
