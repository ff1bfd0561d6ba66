/*
 * Turns a signal into a flag and a byte in a non-blocking pipe, which must exist before the
 * handlers that write to it are installed.
 */
#include "cli/stop_signals.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

int g_stopPipe[2] = {-1, -1};
volatile sig_atomic_t g_stopAsked = 0;

extern "C" void AskStop(int)
{
    // The write may change errno under the code that the signal interrupted, so the old value is
    // put back.
    const int saved = errno;
    g_stopAsked = 1;
    const char byte = 0;
    if (write(g_stopPipe[1], &byte, 1) < 0) {
        // The pipe is full: a stop is already pending.
    }
    errno = saved;
}

} // namespace

bool CatchStopSignals()
{
    if (pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = AskStop;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

bool StopAsked()
{
    return g_stopAsked != 0;
}

int StopSignalFd()
{
    return g_stopPipe[0];
}
