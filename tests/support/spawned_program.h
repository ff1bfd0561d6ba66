#pragma once

// Programs no one here wrote (brokers, their clients, OSC tools), run beside
// a test with their standard output on a pipe the test reads.
#include "support/output_lines.h"

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// A program found on PATH, its standard input /dev/null, its standard
// output read line by line as it comes; killed at the end unless it ended.
class SpawnedProgram
{
public:
    // Where its standard error goes.
    enum class StandardError
    {
        ToFile,    // appended to a file, /dev/null unless one is named
        InOutput,  // into the pipe of its standard output
        Inherited, // the test's own, where the cause of a failure shows
    };

    explicit SpawnedProgram(const std::vector<std::string>& arguments,
                            StandardError errors = StandardError::ToFile)
    {
        Spawn(arguments, errors, "/dev/null");
    }

    // Its standard error appended to `errorLog`.
    SpawnedProgram(const std::vector<std::string>& arguments, const std::string& errorLog)
    {
        Spawn(arguments, StandardError::ToFile, errorLog);
    }

    ~SpawnedProgram() { Stop(SIGKILL); }

    SpawnedProgram(const SpawnedProgram&) = delete;
    SpawnedProgram& operator=(const SpawnedProgram&) = delete;

    bool Started() const { return pid > 0; }
    int ExitCode() const { return exitCode; }

    // The signal, then the end; the exit code, or -1 when it ended
    // otherwise.
    int Stop(int signal)
    {
        if (pid <= 0)
            return -1;
        kill(pid, signal);
        return Wait();
    }

    int Wait()
    {
        if (pid <= 0)
            return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        NoteEnd(status);
        return exitCode;
    }

    // True once it ended, without waiting for it.
    bool Ended()
    {
        if (pid <= 0)
            return true;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid)
            return false;
        NoteEnd(status);
        return true;
    }

    // Reads until a line from `from` on contains `text` (bounded); its
    // index, or -1.
    int WaitForLine(const std::string& text, std::size_t from = 0,
                    std::chrono::milliseconds limit = std::chrono::seconds(15))
    {
        return output.WaitForLine(text, from, limit);
    }

    // Everything until the program ends (it must end by itself).
    const std::vector<std::string>& ReadToEnd()
    {
        output.ReadToEnd();
        Wait();
        return output.Lines();
    }

    const std::vector<std::string>& Lines() const { return output.Lines(); }
    std::string Text() const { return output.Text(); }
    std::string Bytes() const { return output.Bytes(); }

private:
    void Spawn(const std::vector<std::string>& arguments, StandardError errors,
               const std::string& errorLog)
    {
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        if (errors == StandardError::InOutput)
            posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        else if (errors == StandardError::ToFile)
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorLog.c_str(),
                                             O_WRONLY | O_CREAT | O_APPEND, 0600);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        output.ReadFrom(pipeFds[0]);
    }

    void NoteEnd(int status)
    {
        pid = -1;
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid = -1;
    int exitCode = -1;
    OutputLines output;
};

// Runs a program found on PATH to its end; its standard output as it came
// (bytes, not only lines), and its exit status in `status` (-1 when it
// could not run or was killed). Its standard error is the test's.
inline std::string RunProgram(const std::vector<std::string>& arguments, int* status = nullptr)
{
    SpawnedProgram program(arguments, SpawnedProgram::StandardError::Inherited);
    program.ReadToEnd();
    if (status)
        *status = program.ExitCode();
    return program.Bytes();
}
