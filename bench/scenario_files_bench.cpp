// Loading and saving the largest scenarios at the model level: 64 scenes of
// 64, 256 and 512 rows. Growth from 256 to 512 rows should stay linear. A
// summary at the end gives the figures against their targets.
#include "bench/generated_scenario.h"
#include "scenario/scenario_reader.h"
#include "scenario/scenario_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <wx/init.h>

namespace {

// Owns a directory for the length of a scope and removes it with everything in it. The path stays
// empty when creation fails, and the destructor then removes nothing.
class TemporaryDirectory
{
public:
    TemporaryDirectory()
    {
        char pattern[] = "/tmp/lumidrop-bench-XXXXXX";
        if (::mkdtemp(pattern))
            path = pattern;
    }
    ~TemporaryDirectory()
    {
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string path;
};

// The argument in state.range(0) is the number of rows per scene. The file is written once, ahead
// of the loop, so that only reading is timed.
void BM_LoadScenario(benchmark::State& state)
{
    TemporaryDirectory directory;
    const std::string file = directory.path + "/load.cfg";
    if (!WriteScenarioFile(file, GeneratedScenario(static_cast<int>(state.range(0))), nullptr)) {
        state.SkipWithError("cannot write the scenario file");
        return;
    }
    for (auto _ : state) {
        // A new scenario for each pass, so that no pass can reuse the storage of the one before.
        // Building and destroying it falls within the measured time.
        Scenario scenario;
        if (!ReadScenarioFile(file, scenario))
            state.SkipWithError("cannot read the scenario file");
        benchmark::DoNotOptimize(scenario.scenes.data());
    }
    // The row count is the N against which growth is fitted; the number of scenes is the same in
    // every run.
    state.SetComplexityN(state.range(0));
}

void BM_SaveScenario(benchmark::State& state)
{
    TemporaryDirectory directory;
    const std::string file = directory.path + "/save.cfg";
    // Generated outside the loop, so that building the rows does not count as saving.
    const Scenario scenario = GeneratedScenario(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!WriteScenarioFile(file, scenario, nullptr))
            state.SkipWithError("cannot write the scenario file");
    }
    state.SetComplexityN(state.range(0));
}

using Clock = std::chrono::steady_clock;

constexpr int SUMMARY_RUNS = 15;

// Takes a copy because it sorts. It needs at least one value; with 15 runs the index is 7, which
// leaves seven values on either side, so a few slow runs do not shift the result.
double MedianMs(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ReadMs(const std::string& file)
{
    std::vector<double> times;
    for (int run = 0; run < SUMMARY_RUNS; ++run) {
        Scenario scenario;
        // The clock starts after the scenario is constructed and is read again before it is
        // destroyed, so unlike in BM_LoadScenario neither is included.
        const Clock::time_point start = Clock::now();
        ReadScenarioFile(file, scenario);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return MedianMs(times);
}

// The time includes the writer's flush to the disk, which is why PrintTargets adds the figure from
// FlushMs to the limit.
double WriteMs(const std::string& file, const Scenario& scenario)
{
    std::vector<double> times;
    for (int run = 0; run < SUMMARY_RUNS; ++run) {
        const Clock::time_point start = Clock::now();
        WriteScenarioFile(file, scenario, nullptr);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return MedianMs(times);
}

// The flush alone: the same bytes written to a new file, flushed to the
// disk and renamed over the old one, as the writer does, by plain calls.
double FlushMs(const std::string& file, const std::string& directory)
{
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string copy = directory + "/flush.cfg";
    std::vector<double> times;
    for (int run = 0; run < SUMMARY_RUNS; ++run) {
        const Clock::time_point start = Clock::now();
        const int fd = ::open((copy + ".new").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A failure gives 0, which leaves the write target at its bare 10 ms.
        if (fd < 0)
            return 0;
        const bool written =
            ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ::fsync(fd);
        ::close(fd);
        // Tested only after the close, so that a short write does not leave the descriptor open.
        if (!written || std::rename((copy + ".new").c_str(), copy.c_str()) != 0)
            return 0;
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return MedianMs(times);
}

const char* Verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

// The model's targets: 64 x 512 rows read in under 10 ms and written in
// under 10 ms plus the flush; twice the rows take at most 2.2 times as long.
void PrintTargets()
{
    TemporaryDirectory directory;
    const std::string half = directory.path + "/half.cfg";
    const std::string full = directory.path + "/full.cfg";
    // Half the rows in the same number of scenes, so the full show should take about twice as long
    // if the cost is linear.
    const Scenario halfScenario = GeneratedScenario(MAX_SAVED_ROWS / 2);
    const Scenario fullScenario = GeneratedScenario(MAX_SAVED_ROWS);
    if (!WriteScenarioFile(half, halfScenario, nullptr) ||
        !WriteScenarioFile(full, fullScenario, nullptr)) {
        std::printf("cannot write the scenario files\n");
        return;
    }
    const double readHalf = ReadMs(half);
    const double readFull = ReadMs(full);
    const double writeHalf = WriteMs(half, halfScenario);
    const double writeFull = WriteMs(full, fullScenario);
    const double flush = FlushMs(full, directory.path);
    std::printf("Targets (medians of %d runs):\n", SUMMARY_RUNS);
    std::printf("  read  64x%d: %.2f ms (target < 10 ms): %s\n", MAX_SAVED_ROWS, readFull,
                Verdict(readFull < 10.0));
    // The limit moves with the disk: a flush of 4 ms allows 14 ms for the write.
    std::printf(
        "  write 64x%d: %.2f ms, flush of the same bytes %.2f ms (target < 10 ms + "
        "flush = %.2f ms): %s\n",
        MAX_SAVED_ROWS, writeFull, flush, 10.0 + flush, Verdict(writeFull < 10.0 + flush));
    // The verdict multiplies instead of dividing: if the half show reads in 4 ms, the full one may
    // take up to 8.8 ms.
    std::printf("  read  %d rows / %d rows: %.2f x (target <= 2.2 x): %s\n", MAX_SAVED_ROWS,
                MAX_SAVED_ROWS / 2, readFull / readHalf, Verdict(readFull <= 2.2 * readHalf));
    std::printf("  write %d rows / %d rows: %.2f x (target <= 2.2 x): %s\n", MAX_SAVED_ROWS,
                MAX_SAVED_ROWS / 2, writeFull / writeHalf, Verdict(writeFull <= 2.2 * writeHalf));
}

} // namespace

// Each Arg is a separate run, and Complexity fits a growth curve through the three.
BENCHMARK(BM_LoadScenario)
    ->Arg(64)
    ->Arg(256)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_SaveScenario)
    ->Arg(64)
    ->Arg(256)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

int main(int argc, char** argv)
{
    // Starts the toolkit without an application object and shuts it down on destruction, so it has
    // to live until main returns.
    wxInitializer initializer;
    if (!initializer.IsOk())
        return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs whatever benchmarks a filter on the command line selected. A missed target is only
    // printed and does not change the exit status.
    PrintTargets();
    return 0;
}
