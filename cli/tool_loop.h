#pragma once

// The tool's own loop for a show session: it sleeps until the next tick, a
// stop signal (SIGINT, SIGTERM), a command posted from another thread, which
// it serves at once, or a key typed on its terminal, which it hands on.
#include "cli/terminal_keys.h"

#include <functional>

class ShowSession;

class ToolLoop
{
public:
    // What a key does; q and the stop signals end the wait themselves.
    using KeyAction = std::function<void(const RunKeyPress& press)>;

    explicit ToolLoop(ShowSession& session);
    ~ToolLoop();
    ToolLoop(const ToolLoop&) = delete;
    ToolLoop& operator=(const ToolLoop&) = delete;

    // The loop can be woken (its descriptor was made).
    bool Ok() const { return wake >= 0; }

    // Keys are read from `terminal` from now on (none when it is null).
    void TakeKeys(TerminalKeys* terminal, KeyAction action);

    // Waits `milliseconds` of real time, serving posted commands and acting
    // on keys as they come; true when a stop was asked.
    bool WaitOrStop(int milliseconds);

    // Ends the wait under way early (false, no stop), once the command or
    // key served now is done: a run that a command started counts its
    // ticks from then.
    void EndWait() { endWait = true; }
    // The last wait was ended early.
    bool WaitEnded() const { return waitEnded; }

private:
    ShowSession& session;
    int wake = -1;
    TerminalKeys* keys = nullptr;
    KeyAction act;
    bool endWait = false;
    bool waitEnded = false;
};
