#pragma once

// The tool's own loop for a show session: it sleeps until the next tick, a
// stop signal (SIGINT, SIGTERM) or a command posted from another thread,
// which it serves at once.
#include <functional>

class ShowSession;

class ToolLoop
{
public:
    explicit ToolLoop(ShowSession& session);
    ~ToolLoop();
    ToolLoop(const ToolLoop&) = delete;
    ToolLoop& operator=(const ToolLoop&) = delete;

    // The loop can be woken (its descriptor was made).
    bool Ok() const { return wake >= 0; }

    // Waits `milliseconds` of real time, serving posted commands as they
    // come; true when a stop was asked.
    bool WaitOrStop(int milliseconds);

private:
    ShowSession& session;
    int wake = -1;
};
