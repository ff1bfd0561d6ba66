#pragma once

// How the tool hears that it should end. SIGINT, SIGTERM and SIGQUIT ask a
// long-running subcommand to stop; SIGHUP either stops it too or, for a
// subcommand that runs as a service, asks it to read its show and settings
// again, as daemons do. A stop sets a flag and writes to a pipe, so that a
// poll on StopSignalFd() ends at once.

enum class HangUp
{
    STOPS,
    RELOADS,
};

// A write to a closed pipe or socket fails with EPIPE instead of ending the
// tool: whoever writes decides what a lost output means.
void IgnoreBrokenPipes();

bool CatchStopSignals(HangUp hangUp = HangUp::STOPS);
bool StopAsked();
// The read end of the pipe; readable once a stop was asked.
int StopSignalFd();

// A stop that nothing has answered yet: every wait ends at once while one
// is pending, so that stopping takes no longer than the step under way.
bool StopPending();
// The pending stop is being answered (a board command runs its ending): its
// waits take their full time again, until another signal comes.
void StopTaken();

// Waits `milliseconds` of real time, or less when a stop is pending or
// comes meanwhile; true when a stop is pending.
bool WaitUnlessStopped(int milliseconds);

// SIGHUP came since the last call, for a subcommand that reloads on it.
bool TakeReloadRequest();
