#include "cli/tool_loop.h"

#include "cli/stop_signals.h"
#include "session/show_session.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

ToolLoop::ToolLoop(ShowSession& served) : session(served)
{
    wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0)
        return;
    // A write to the counter is all a posting thread does; it may come from
    // any thread.
    const int fd = wake;
    session.SetWaker([fd] {
        const uint64_t one = 1;
        if (write(fd, &one, sizeof one) < 0) {
            // The counter is full: the loop is woken already.
        }
    });
}

ToolLoop::~ToolLoop()
{
    session.SetWaker(nullptr);
    if (wake >= 0)
        close(wake);
}

void ToolLoop::TakeKeys(TerminalKeys* terminal, KeyAction action)
{
    keys = terminal;
    act = std::move(action);
}

bool ToolLoop::WaitOrStop(int milliseconds)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    endWait = false;
    waitEnded = false;
    for (;;) {
        if (endWait) {
            endWait = false;
            waitEnded = true;
            return false;
        }
        if (StopAsked())
            return true;
        const Clock::duration left = end - Clock::now();
        if (left <= Clock::duration::zero())
            return false;
        // Rounded up, so that no tick comes before its deadline.
        const int timeout =
            static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        const int keyFd = keys && keys->Active() ? keys->ReadableFd() : -1;
        pollfd fds[3] = {{StopSignalFd(), POLLIN, 0}, {wake, POLLIN, 0}, {keyFd, POLLIN, 0}};
        const int ready = poll(fds, keyFd >= 0 ? 3 : 2, timeout);
        if (ready < 0 && errno != EINTR)
            return StopAsked();
        if (StopAsked())
            return true;
        if (ready <= 0)
            continue;
        if (fds[1].revents & POLLIN) {
            uint64_t count = 0;
            if (read(wake, &count, sizeof count) < 0) {
                // Another read took it; the commands are served all the same.
            }
            session.ServePosted();
        }
        if (keyFd >= 0 && fds[2].revents != 0) {
            const std::vector<RunKeyPress> typed = keys->Read();
            // A terminal that hung up reads as nothing for ever: no more keys.
            if (typed.empty() && (fds[2].revents & (POLLHUP | POLLERR | POLLNVAL)))
                keys->Lose();
            for (const RunKeyPress& press : typed) {
                if (press.key == RunKey::STOP)
                    return true;
                if (act)
                    act(press);
            }
        }
    }
}
