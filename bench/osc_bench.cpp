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

#include "bench/tool_on_terminal.h"
#include "remote/osc_peer.h"
#include "support/free_port.h"

namespace {

using Clock = ToolOnTerminal::Clock;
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
class RunningShow : public ToolOnTerminal
{
public:
    explicit RunningShow(const std::string& show)
    {
        port = FreeUdpPort();
        const std::string path = g_folder + "/show.cfg";
        std::ofstream(path) << show;
        Start({LUMIDROP_CLI, "run", path, "--port", Line(), "--osc", std::to_string(port),
               "--osc-allow", "127.0.0.1"},
              {"XDG_CONFIG_HOME=" + g_folder});
        // The opening sequence, whose pauses are shorter than a second, and
        // the first scene.
        WaitForQuiet(std::chrono::milliseconds(1000), std::chrono::seconds(10));
    }

    int port = 0;
};

void OscCommandToFirstByte(benchmark::State& state)
{
    RunningShow show(
        "[Scene1]\nname=A\nfade=0\nhold=0\nrange1=1:10; 180; 0\n"
        "[Scene2]\nname=B\nfade=5\nhold=0\nrange1=3:3; 1; 2\n");
    OscPeer sender;
    const std::vector<unsigned char> go[2] = {IntMessage("/lumidrop/go", {1}),
                                              IntMessage("/lumidrop/go", {2})};
    FirstByteLatencies latencies;
    int next = 1;
    for (auto _ : state) {
        const Clock::time_point sent = Clock::now();
        sender.Send(show.port, go[next]);
        if (!latencies.Take(state, show, sent)) {
            state.SkipWithError("no byte on the line");
            return;
        }
        // The rest of the scene, and the reply, before the next command.
        show.WaitForQuiet(std::chrono::milliseconds(20), std::chrono::seconds(2));
        Drain(sender);
        next = 1 - next;
    }
    latencies.Report(state, 5.0);
    state.counters["p99_ms"] = latencies.At(0.99);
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
    return RunToolBenchmarks(argc, argv, "osc", g_folder, &g_seconds);
}
