#pragma once

// SIGINT and SIGTERM ask a long-running subcommand to stop: they set a flag
// and write to a pipe, so that a poll on StopSignalFd() ends at once.
bool CatchStopSignals();
bool StopAsked();
// The read end of the pipe; readable once a stop was asked.
int StopSignalFd();
