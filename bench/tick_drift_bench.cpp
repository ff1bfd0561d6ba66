// How well the window's tick keeps time: a run of holds of 1.0 s (ten ticks
// each) on the real toolkit main loop, with the tick timer set to its grid of
// deadlines and, for comparison, the toolkit's repeating timer. The drift is
// how much later than planned the last hold ended, against the target of
// 0.05 %. Runs under a display (xvfb-run); by hand, not in the test suite:
//   xvfb-run -a build/bench/tick_drift_bench [--seconds=60] [--busy]
// --busy keeps every processor core busy with another process meanwhile.
#include "ui/tick_timer.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

namespace {

constexpr int TICK_MS = 100;
constexpr int TICKS_PER_HOLD = 10; // a hold of 1.0 s ends on tick round(1.0 × 10)
constexpr double TARGET_DRIFT_PERCENT = 0.05;

int g_seconds = 60;

// Counts ticks until the last hold of the run ends, then leaves the loop.
class HoldCounter : public wxEvtHandler
{
public:
    HoldCounter(wxTimer& counted, int holdCount)
        : timer(counted), ticksWanted(holdCount * TICKS_PER_HOLD)
    {
        timer.SetOwner(this);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (++ticks < ticksWanted)
                return;
            end = MonotonicNanoseconds();
            timer.Stop();
            wxEventLoopBase::GetActive()->Exit();
        });
    }

    wxTimer& timer;
    int ticksWanted;
    int ticks = 0;
    int64_t end = 0;
};

// Runs the holds on a timer; returns the drift in percent of the run.
double MeasureDrift(wxTimer& timer, const std::function<void()>& start, benchmark::State& state)
{
    HoldCounter counter(timer, g_seconds);
    wxEventLoop loop;
    const int64_t begin = MonotonicNanoseconds();
    start();
    loop.Run();
    const double planned = g_seconds * 1e9;
    const double taken = static_cast<double>(counter.end - begin);
    state.SetIterationTime(taken / 1e9);
    return (taken - planned) / planned * 100.0;
}

void Report(benchmark::State& state, const char* timer, double drift)
{
    state.counters["drift_%"] = drift;
    state.counters["target_%"] = TARGET_DRIFT_PERCENT;
    std::printf(
        "%s: %d holds of 1.0 s ended %.1f ms late: drift %.4f %% (target below %.2f %%: %s)\n",
        timer, g_seconds, drift * g_seconds * 10.0, drift, TARGET_DRIFT_PERCENT,
        drift < TARGET_DRIFT_PERCENT ? "met" : "NOT met");
}

void BM_TickTimerDrift(benchmark::State& state)
{
    for (auto _ : state) {
        TickTimer timer(TICK_MS);
        const double drift = MeasureDrift(
            timer, [&timer] { timer.StartTicks(); }, state);
        Report(state, "tick timer on its grid", drift);
    }
}

void BM_RepeatingTimerDrift(benchmark::State& state)
{
    for (auto _ : state) {
        wxTimer timer;
        const double drift = MeasureDrift(
            timer, [&timer] { timer.Start(TICK_MS); }, state);
        Report(state, "toolkit repeating timer", drift);
    }
}

BENCHMARK(BM_TickTimerDrift)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_RepeatingTimerDrift)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// One busy process per core, ended with the run.
std::vector<pid_t> StartBusyProcesses()
{
    std::vector<pid_t> busy;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned core = 0; core < cores; ++core) {
        const pid_t child = fork();
        if (child == 0) {
            volatile unsigned long spin = 0;
            for (;;)
                spin = spin + 1;
        }
        if (child > 0)
            busy.push_back(child);
    }
    return busy;
}

} // namespace

// The toolkit's own application object, so that timers run on its main loop.
class BenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv)
{
    bool busyCores = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            g_seconds = std::max(1, std::atoi(argv[i] + 10));
        else if (std::strcmp(argv[i], "--busy") == 0)
            busyCores = true;
        else
            rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 2;
    const std::vector<pid_t> busy = busyCores ? StartBusyProcesses() : std::vector<pid_t>();
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (pid_t child : busy) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    wxEntryCleanup();
    return 0;
}
