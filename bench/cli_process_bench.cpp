// Whole-process time of lumidrop-cli on the largest show (64 scenes of 512
// rows): `check` and `bytes` of the last scene, each started, run to its end
// and waited for, against `true` started the same way, so that what the
// tool adds to a script's run stands beside the cost of any process. The
// plain read of the show (in this process, without findings) is the
// yardstick of `check`.
//
// Goal: `check` within twice the plain read plus a process start, that is
// (check - true) / read <= 2. A summary at the end gives the figures.
#include "bench/generated_scenario.h"
#include "bench/quiet_process.h"
#include "scenario/scenario_reader.h"
#include "scenario/scenario_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/init.h>

namespace {

constexpr double CHECK_GOAL_RATIO = 2.0;

std::string g_showFile;

void TimeProcess(benchmark::State& state, const std::vector<std::string>& arguments,
                 int expectedStatus)
{
    for (auto _ : state) {
        const int status = RunQuietly(arguments);
        if (status != expectedStatus) {
            state.SkipWithError(("exit status " + std::to_string(status)).c_str());
            return;
        }
    }
}

void BM_True(benchmark::State& state)
{
    TimeProcess(state, {"true"}, 0);
}

// The read `check` does besides its findings, in this process.
void BM_PlainRead(benchmark::State& state)
{
    for (auto _ : state) {
        Scenario scenario;
        if (!ReadScenarioFile(g_showFile, scenario))
            state.SkipWithError("cannot read the show");
        benchmark::DoNotOptimize(scenario.scenes.data());
    }
}

// The generated show's IDs run past 128, which check reports: status 1.
void BM_Check(benchmark::State& state)
{
    TimeProcess(state, {LUMIDROP_CLI, "check", g_showFile}, 1);
}

void BM_BytesLastScene(benchmark::State& state)
{
    TimeProcess(state, {LUMIDROP_CLI, "bytes", g_showFile, "--scene", "64"}, 0);
}

BENCHMARK(BM_True)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BytesLastScene)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console's table, and each benchmark's time per iteration kept for the
// summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    SummaryReporter() : ConsoleReporter(OO_Tabular) { }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.iterations > 0)
                milliseconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() * 1000.0 /
                    benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }

    double Milliseconds(const std::string& name) const
    {
        const auto found = milliseconds.find(name + "/real_time");
        return found == milliseconds.end() ? -1 : found->second;
    }

private:
    std::map<std::string, double> milliseconds;
};

void PrintSummary(const SummaryReporter& reporter)
{
    const double start = reporter.Milliseconds("BM_True");
    const double read = reporter.Milliseconds("BM_PlainRead");
    const double check = reporter.Milliseconds("BM_Check");
    if (start < 0 || read <= 0 || check < 0) {
        std::printf("summary: a benchmark did not run\n");
        return;
    }
    const double ratio = (check - start) / read;
    std::printf(
        "\ncheck of the largest show: %.1f ms; a process start (true) %.2f ms, the plain "
        "read %.1f ms\n",
        check, start, read);
    std::printf("  goal: check <= %.0f x read + process start = %.1f ms\n", CHECK_GOAL_RATIO,
                CHECK_GOAL_RATIO * read + start);
    std::printf("  (check - true) / read = %.2f (goal <= %.2f): %s\n", ratio, CHECK_GOAL_RATIO,
                ratio <= CHECK_GOAL_RATIO ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    char directory[] = "/tmp/lumidrop-cli-bench-XXXXXX";
    if (!toolkit.IsOk() || !mkdtemp(directory))
        return 1;
    g_showFile = std::string(directory) + "/largest.cfg";
    if (!WriteScenarioFile(g_showFile, GeneratedScenario(MAX_SAVED_ROWS), nullptr))
        return 1;
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    std::remove(g_showFile.c_str());
    rmdir(directory);
    return 0;
}
