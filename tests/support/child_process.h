#pragma once

// Runs a piece of a test in a child process that is killed when it takes
// too long: a read that blocks for ever then fails its test instead of
// hanging the suite.

#include <csignal>
#include <unistd.h>
#include <sys/wait.h>

enum class ChildOutcome
{
    Passed,   // the check returned true
    Failed,   // it returned false
    TimedOut, // it was still running after the time allowed
    Died,     // it ended otherwise (a crash, memory exhausted)
};

// `check` runs in the child; after `seconds` the child is killed by
// SIGALRM.
template <typename Check> ChildOutcome RunInChild(Check check, unsigned seconds = 10)
{
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGALRM, SIG_DFL);
        alarm(seconds);
        _exit(check() ? 0 : 1);
    }
    if (child < 0)
        return ChildOutcome::Died;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status) == 0 ? ChildOutcome::Passed : ChildOutcome::Failed;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return ChildOutcome::TimedOut;
    return ChildOutcome::Died;
}
