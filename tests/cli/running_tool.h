#pragma once

// The built tool running beside the test, for subcommands that go on until
// stopped: the test reads its standard error line by line as it comes and
// sends it signals.
#include "support/output_lines.h"

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

class RunningTool
{
public:
    // `environment` holds "NAME=value" entries added to the test's own;
    // `captured` is the output read (standard error unless told), the
    // other goes to /dev/null.
    // With `terminal` (the slave of a pseudo-terminal) as its standard
    // input, the tool runs as from a shell on that terminal: in a session
    // of its own whose controlling terminal it is, in its foreground.
    // `launcher` (a program and its arguments, such as faketime's) starts
    // the tool when given.
    RunningTool(const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment, int captured = STDERR_FILENO,
                const std::string& terminal = std::string(),
                const std::vector<std::string>& launcher = {})
    {
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            const int devNull = open("/dev/null", O_RDWR);
            dup2(devNull, STDIN_FILENO);
            if (!terminal.empty()) {
                setsid();
                const int input = open(terminal.c_str(), O_RDWR);
                if (input < 0 || ioctl(input, TIOCSCTTY, 0) != 0)
                    _exit(126);
                dup2(input, STDIN_FILENO);
            }
            dup2(devNull, captured == STDERR_FILENO ? STDOUT_FILENO : STDERR_FILENO);
            dup2(pipeFds[1], captured);
            for (const std::string& entry : environment)
                putenv(const_cast<char*>(entry.c_str()));
            std::vector<char*> argv;
            for (const std::string& argument : launcher)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(const_cast<char*>(LUMIDROP_CLI));
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(pipeFds[1]);
        output.ReadFrom(pipeFds[0]);
    }

    ~RunningTool()
    {
        if (pid > 0 && !exited) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    RunningTool(const RunningTool&) = delete;
    RunningTool& operator=(const RunningTool&) = delete;

    bool Started() const { return pid > 0 && output.Open(); }

    // Reads standard error until a line from `from` on contains `text`
    // (bounded); the index of that line, or -1. Lines before `from` were
    // seen already.
    int WaitForLine(const std::string& text, std::size_t from = 0,
                    std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        return output.WaitForLine(text, from, limit);
    }

    // Sends the signal and waits (bounded by the test's own timeout) for the
    // tool to end; its exit code, or -1 when it ended otherwise.
    int Stop(int signal)
    {
        kill(pid, signal);
        return WaitForExit();
    }

    // Waits (bounded by the test's own timeout) for the tool to end by
    // itself; its exit code, or -1 when it ended otherwise.
    int WaitForExit()
    {
        output.ReadToEnd();
        int status = 0;
        waitpid(pid, &status, 0);
        exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void Signal(int signal) { kill(pid, signal); }

    // Stops reading: the tool's next writes to the output fail, as when a
    // reader such as `head` had enough.
    void CloseOutput() { output.Close(); }

    const std::vector<std::string>& Lines() const { return output.Lines(); }
    std::string Text() const { return output.Text(); }

private:
    pid_t pid = -1;
    bool exited = false;
    OutputLines output;
};
