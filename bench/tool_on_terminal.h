#pragma once

// lumidrop-cli run by a benchmark on a pseudo-terminal of its own, with the
// time a scene's first byte reaches the other end of the line: the master
// is read on the benchmark's thread, so the time is taken the moment poll
// says the byte is there.
#include "bench/quiet_process.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

class ToolOnTerminal
{
public:
    using Clock = std::chrono::steady_clock;

    // The boards' keep-alive message: on the line between scenes, part of
    // none.
    static constexpr unsigned char KEEP_ALIVE = 0xF8;

    ToolOnTerminal()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        slave = ptsname(master);
        // Held open, so that the line stays up between the tool's writes.
        slaveFd = open(slave.c_str(), O_RDWR | O_NOCTTY);
    }

    ~ToolOnTerminal()
    {
        Stop();
        close(slaveFd);
        close(master);
    }

    ToolOnTerminal(const ToolOnTerminal&) = delete;
    ToolOnTerminal& operator=(const ToolOnTerminal&) = delete;

    // The terminal the tool is to take as its port.
    const std::string& Line() const { return slave; }
    int Master() const { return master; }

    // Starts `arguments` (the tool's path first) with its input and errors
    // on /dev/null and `environment` ("NAME=value") after the benchmark's
    // own.
    void Start(const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment)
    {
        std::vector<char*> argv = SpawnArguments(arguments);
        std::vector<char*> env;
        for (char** entry = environ; *entry != nullptr; ++entry)
            env.push_back(*entry);
        for (const std::string& entry : environment)
            env.push_back(const_cast<char*>(entry.c_str()));
        env.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }

    // SIGTERM, and its end waited for. A tool that never started is left
    // alone: kill(-1) would signal every process of the user.
    void Stop()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }

    // Reads until no byte but keep-alives came for `quiet`.
    void WaitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit)
    {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end && FirstByte(quiet) != Clock::time_point()) {
        }
    }

    // The time the next byte other than a keep-alive arrived; none within
    // `limit`.
    Clock::time_point FirstByte(std::chrono::milliseconds limit)
    {
        const auto end = Clock::now() + limit;
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            if (left.count() <= 0)
                return {};
            pollfd ready = {master, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(left.count()) + 1) != 1)
                return {};
            const Clock::time_point at = Clock::now();
            if (SceneByteIn())
                return at;
        }
    }

    // Reads what is there; true when a byte other than a keep-alive came.
    bool SceneByteIn()
    {
        unsigned char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] != KEEP_ALIVE)
                return true;
        }
        return false;
    }

    // The tool's resident memory in KiB; -1 when it is not running.
    long ResidentKiB() const
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmRSS:", 0) == 0)
                return std::atol(line.c_str() + 6);
        }
        return -1;
    }

private:
    int master = -1;
    int slaveFd = -1;
    std::string slave;
    pid_t pid = -1;
};

// The fraction's value of `values` (0.5 the median, 1.0 the largest).
inline double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// Commands' times to the first byte of their scene on the tool's line: each
// the manual time of its iteration, all of them the figures reported.
class FirstByteLatencies
{
public:
    // Waits (2 s at most) for the first byte after a command sent at
    // `sent` and takes its time; false when none came.
    bool Take(benchmark::State& state, ToolOnTerminal& tool, ToolOnTerminal::Clock::time_point sent)
    {
        const ToolOnTerminal::Clock::time_point first = tool.FirstByte(std::chrono::seconds(2));
        if (first == ToolOnTerminal::Clock::time_point())
            return false;
        const double seconds = std::chrono::duration<double>(first - sent).count();
        state.SetIterationTime(seconds);
        milliseconds.push_back(seconds * 1000.0);
        return true;
    }

    bool Empty() const { return milliseconds.empty(); }

    // The fraction's time in ms.
    double At(double fraction) const { return Percentile(milliseconds, fraction); }

    // The median, the 95th percentile and the largest, beside the goal.
    void Report(benchmark::State& state, double goalMilliseconds) const
    {
        state.counters["median_ms"] = At(0.5);
        state.counters["p95_ms"] = At(0.95);
        state.counters["max_ms"] = At(1.0);
        state.counters["goal_ms"] = goalMilliseconds;
    }

private:
    std::vector<double> milliseconds;
};

// A tool benchmark's main: `--seconds=N` taken into `seconds` where the
// benchmark has such a length, a folder of its own in /tmp named after `name`
// for the tool's settings and shows (so no user's settings are read or
// changed), `prepare` given the folder, the registered benchmarks run, and
// the folder removed. Returns the exit status.
inline int RunToolBenchmarks(int argc, char** argv, const std::string& name, std::string& folder,
                             int* seconds = nullptr,
                             const std::function<void(const std::string&)>& prepare = {})
{
    for (int i = 1; seconds && i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            *seconds = std::atoi(argv[i] + 10);
    }
    std::string pattern = "/tmp/lumidrop-" + name + "-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return 1;
    folder = pattern;
    if (prepare)
        prepare(folder);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code removed;
    std::filesystem::remove_all(folder, removed);
    return removed ? 1 : 0;
}
