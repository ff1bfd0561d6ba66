// Remote control over OSC against the built lumidrop-cli run on a
// pseudo-terminal, as a show controller drives it on loopback:
//   OscCommandToFirstByte   /lumidrop/go to the first byte of the scene at the
//                           other end of the line (goal: median under 5 ms)
//   TickDriftUnderFlood     holds of 1.0 s while 10,000 packets a second come
//                           in (commands the session refuses, the state asked
//                           for, unknown addresses, releases, malformed
//                           packets, senders not let in): how far the holds'
//                           ends drift from their plan (goal: under 0.05 %)
//                           and how the tool's memory moves (goal: flat)
// Run by hand:  build/bench/osc_bench [--seconds=30]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "remote/osc_peer.h"
#include "support/osc_tools.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned char KEEP_ALIVE = 0xF8;
int g_seconds = 30;
std::string g_folder;

// Throws away what came back to the peer.
void Drain(const OscPeer& peer)
{
    Packet packet;
    while (peer.Receive(packet, std::chrono::milliseconds(0))) {
    }
}

// The tool running a show on a pseudo-terminal of its own, with OSC on.
class RunningShow
{
public:
    explicit RunningShow(const std::string& show)
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        const std::string slave = ptsname(master);
        // Held open, so that the line stays up between the tool's writes.
        slaveFd = open(slave.c_str(), O_RDWR | O_NOCTTY);
        port = FreeUdpPort();
        const std::string path = g_folder + "/show.cfg";
        std::ofstream(path) << show;
        const std::string portText = std::to_string(port);
        const std::string config = "XDG_CONFIG_HOME=" + g_folder;
        std::vector<std::string> arguments = {LUMIDROP_CLI, "run",         path,
                                              "--port",     slave,         "--osc",
                                              portText,     "--osc-allow", "127.0.0.1"};
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<char*> env;
        for (char** entry = environ; *entry != nullptr; ++entry)
            env.push_back(*entry);
        env.push_back(const_cast<char*>(config.c_str()));
        env.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn(&pid, LUMIDROP_CLI, &actions, nullptr, argv.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        // The opening sequence, whose pauses are shorter than a second, and
        // the first scene.
        WaitForQuiet(std::chrono::milliseconds(1000), std::chrono::seconds(10));
    }
    ~RunningShow()
    {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        close(slaveFd);
        close(master);
    }

    // Reads until no byte but keep-alives came for `quiet`.
    void WaitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit)
    {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            const Clock::time_point at = FirstByte(quiet);
            if (at == Clock::time_point())
                return;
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
            unsigned char buffer[4096];
            const ssize_t n = read(master, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n; ++i) {
                if (buffer[i] != KEEP_ALIVE)
                    return at;
            }
        }
    }

    // The tool's resident memory in KiB.
    long ResidentKiB() const
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmRSS:", 0) == 0)
                return std::atol(line.c_str() + 6);
        }
        return -1;
    }

    int port = 0;

private:
    int master = -1;
    int slaveFd = -1;
    pid_t pid = -1;
};

double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void OscCommandToFirstByte(benchmark::State& state)
{
    RunningShow show(
        "[Scene1]\nname=A\nfade=0\nhold=0\nrange1=1:10; 180; 0\n"
        "[Scene2]\nname=B\nfade=5\nhold=0\nrange1=3:3; 1; 2\n");
    OscPeer sender;
    const std::vector<unsigned char> go[2] = {IntMessage("/lumidrop/go", {1}),
                                              IntMessage("/lumidrop/go", {2})};
    std::vector<double> latencies;
    int next = 1;
    for (auto _ : state) {
        const Clock::time_point sent = Clock::now();
        sender.Send(show.port, go[next]);
        const Clock::time_point first = show.FirstByte(std::chrono::seconds(2));
        if (first == Clock::time_point()) {
            state.SkipWithError("no byte on the line");
            return;
        }
        const double seconds = std::chrono::duration<double>(first - sent).count();
        state.SetIterationTime(seconds);
        latencies.push_back(seconds * 1000.0);
        // The rest of the scene, and the reply, before the next command.
        show.WaitForQuiet(std::chrono::milliseconds(20), std::chrono::seconds(2));
        Drain(sender);
        next = 1 - next;
    }
    state.counters["median_ms"] = Percentile(latencies, 0.5);
    state.counters["p95_ms"] = Percentile(latencies, 0.95);
    state.counters["p99_ms"] = Percentile(latencies, 0.99);
    state.counters["max_ms"] = Percentile(latencies, 1.0);
    state.counters["goal_ms"] = 5.0;
}

void TickDriftUnderFlood(benchmark::State& state)
{
    const bool flooding = state.range(0) != 0;
    for (auto _ : state) {
        RunningShow show(
            "[Scene1]\nname=A\nfade=0\nhold=1\nrange1=1:10; 180; 0\n"
            "[Scene2]\nname=B\nfade=5\nhold=1\nrange1=3:3; 1; 2\n");
        std::atomic<bool> done{false};
        std::atomic<long> sent{0};
        std::thread flood([&] {
            if (!flooding)
                return;
            OscPeer allowed;
            OscPeer foreign("127.0.0.2");
            const std::vector<std::vector<unsigned char>> mix = {
                IntMessage("/lumidrop/input", {9}),   IntMessage("/lumidrop/go", {99}),
                IntMessage("/lumidrop/state"),        IntMessage("/lumidrop/nothing"),
                FloatMessage("/lumidrop/next", 0.0f), {'/', 'x', 0, 0, 1},
                IntMessage("/lumidrop/stop")};
            // 100 packets every 10 ms.
            Clock::time_point at = Clock::now();
            long count = 0;
            while (!done) {
                for (int packet = 0; packet < 100; ++packet, ++count) {
                    const std::size_t kind = static_cast<std::size_t>(count % 10);
                    if (kind == 9)
                        foreign.Send(show.port, mix.back());
                    else
                        allowed.Send(show.port, mix[kind % (mix.size() - 1)]);
                }
                Drain(allowed);
                at += std::chrono::milliseconds(10);
                std::this_thread::sleep_until(at);
            }
            sent = count;
        });
        // A scene starts with its first byte after a quiet spell.
        std::vector<Clock::time_point> starts;
        long memoryAtStart = 0;
        const auto end = Clock::now() + std::chrono::seconds(g_seconds);
        while (Clock::now() < end) {
            const Clock::time_point first = show.FirstByte(std::chrono::seconds(3));
            if (first == Clock::time_point())
                break;
            starts.push_back(first);
            if (starts.size() == 2)
                memoryAtStart = show.ResidentKiB();
            show.WaitForQuiet(std::chrono::milliseconds(200), std::chrono::seconds(1));
        }
        const long memoryAtEnd = show.ResidentKiB();
        done = true;
        flood.join();
        if (starts.size() < 3) {
            state.SkipWithError("the scenes did not change");
            return;
        }
        const double planned = static_cast<double>(starts.size() - 2);
        const double took = std::chrono::duration<double>(starts.back() - starts[1]).count();
        state.counters["holds"] = planned;
        state.counters["drift_percent"] = (took - planned) / planned * 100.0;
        state.counters["goal_percent"] = 0.05;
        state.counters["packets_per_s"] =
            static_cast<double>(sent) /
            std::chrono::duration<double>(starts.back() - starts[0]).count();
        state.counters["rss_start_kib"] = static_cast<double>(memoryAtStart);
        state.counters["rss_end_kib"] = static_cast<double>(memoryAtEnd);
    }
}

} // namespace

BENCHMARK(OscCommandToFirstByte)->UseManualTime()->Iterations(500)->Unit(benchmark::kMillisecond);
BENCHMARK(TickDriftUnderFlood)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("flood")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            g_seconds = std::atoi(argv[i] + 10);
    }
    char folder[] = "/tmp/lumidrop-osc-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    g_folder = folder;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::system(("rm -rf '" + g_folder + "'").c_str());
    return 0;
}
