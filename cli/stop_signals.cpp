#include "cli/stop_signals.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <initializer_list>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

int g_stopPipe[2] = {-1, -1};
// Signals that asked a stop, and how many of them were answered.
volatile sig_atomic_t g_stops = 0;
volatile sig_atomic_t g_stopsTaken = 0;
volatile sig_atomic_t g_reloadAsked = 0;

extern "C" void AskStop(int)
{
    const int saved = errno;
    g_stops = g_stops + 1;
    const char byte = 0;
    if (write(g_stopPipe[1], &byte, 1) < 0) {
        // The pipe is full: a stop is already pending.
    }
    errno = saved;
}

extern "C" void AskReload(int)
{
    g_reloadAsked = 1;
}

bool Catch(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    return sigaction(signal, &action, nullptr) == 0;
}

void DrainStopPipe()
{
    char bytes[64];
    while (read(g_stopPipe[0], bytes, sizeof bytes) > 0) {
    }
}

} // namespace

void IgnoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

bool CatchStopSignals(HangUp hangUp)
{
    if (g_stopPipe[0] < 0 && pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    bool caught = true;
    for (int signal : {SIGINT, SIGTERM, SIGQUIT})
        caught = Catch(signal, AskStop) && caught;
    return Catch(SIGHUP, hangUp == HangUp::RELOADS ? AskReload : AskStop) && caught;
}

bool StopAsked()
{
    return g_stops != 0;
}

int StopSignalFd()
{
    return g_stopPipe[0];
}

bool StopPending()
{
    return g_stops != g_stopsTaken;
}

void StopTaken()
{
    g_stopsTaken = g_stops;
    DrainStopPipe();
}

bool WaitUnlessStopped(int milliseconds)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (!StopPending()) {
        // Rounded up: poll may come back a little early, and a pause of the
        // boards is a least time.
        const Clock::time_point now = Clock::now();
        if (now >= end)
            return false;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now).count();
        // Before the signals are caught the descriptor is -1, which poll
        // leaves out: a plain sleep. A stop already answered leaves a byte
        // in the pipe only until StopTaken drained it.
        pollfd stop = {StopSignalFd(), POLLIN, 0};
        if (poll(&stop, 1, static_cast<int>(left)) > 0 && !StopPending())
            DrainStopPipe();
    }
    return true;
}

bool TakeReloadRequest()
{
    if (g_reloadAsked == 0)
        return false;
    g_reloadAsked = 0;
    return true;
}
