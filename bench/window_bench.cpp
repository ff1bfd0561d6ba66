/*
 * Gives the window benchmarks a temporary home, an application object and windows.
 * RunWindowBenchmarks points the environment at the new home before it starts the toolkit, then
 * runs the registered benchmarks. These open a window with StartBenchWindow, which passes its
 * settings through fields of the shared application object, and end it with CloseBenchWindow. The
 * largest show's path is a global, empty unless RunWindowBenchmarks was asked to write that show.
 */
#include "bench/window_bench.h"

#include "app/lumidrop_app.h"
#include "bench/generated_scenario.h"
#include "scenario/scenario_writer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include <stdlib.h>

#include <wx/init.h>
#include <wx/log.h>

// Only the directories of start-up: the benchmarks build their windows
// themselves.
class BenchApp : public LumidropApp
{
public:
    bool OnInit() override
    {
        SetApp(this);
        PrepareDirectories();
        return true;
    }
};

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

namespace {

std::string g_largestShowFile;

// Removes the benchmark's home on every way out of its main.
class RemovedAtEnd
{
public:
    explicit RemovedAtEnd(std::string directory) : path(std::move(directory)) { }
    ~RemovedAtEnd()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // A copy would remove the directory at the end of its own life, while the original still
    // needed it.
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

private:
    std::string path;
};

} // namespace

LumidropFrame* StartBenchWindow(const BenchWindowStart& start)
{
    LumidropApp& app = App();
    app.com = start.port;
    app.baud = 0;
    app.autorun = start.autorun;
    app.tip = -1;
    app.file = start.largestShow ? g_largestShowFile : std::string();
    app.commandLineScenario.clear();
    app.preview = start.preview;
    auto* frame = new LumidropFrame("Lumidrop configuration", start.size, app.ForWindow());
    if (start.tickStopped)
        frame->Timer().Stop();
    frame->Show();
    wxYield();
    return frame;
}

void CloseBenchWindow(LumidropFrame* frame)
{
    frame->Timer().Stop();
    frame->Destroy();
    // Destroy on a top-level window leaves the deletion for idle time; this pass carries it out
    // now instead of during the next benchmark.
    wxTheApp->ProcessIdle();
}

const std::string& LargestShowFile()
{
    return g_largestShowFile;
}

void ReportMeanAgainstTarget(benchmark::State& state, std::chrono::steady_clock::duration total,
                             double targetMs)
{
    // The 1 avoids a division by zero when no iteration ran. A total of 200 ms over 8 iterations
    // gives 25 ms.
    const double ms = std::chrono::duration<double, std::milli>(total).count() /
                      std::max<benchmark::IterationCount>(1, state.iterations());
    state.counters["mean_ms"] = ms;
    state.counters["target_ms"] = targetMs;
    state.SetLabel(ms < targetMs ? "target met" : "TARGET NOT MET");
}

int RunWindowBenchmarks(int argc, char** argv, const std::string& name, bool writeLargestShow)
{
    std::string pattern = "/tmp/lumidrop-" + name + "-bench-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data()))
        return 1;
    const std::string home = pattern;
    const RemovedAtEnd removed(home);
    // Set before CallOnInit, which runs OnInit and so prepares the program's directories.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    if (writeLargestShow) {
        g_largestShowFile = home + "/largest.cfg";
        if (!WriteScenarioFile(g_largestShowFile, GeneratedScenario(MAX_SAVED_ROWS), nullptr))
            return 1;
    }

    if (!wxEntryStart(argc, argv))
        return 2;
    if (!wxTheApp->CallOnInit())
        return 3;
    // SetActiveTarget returns the old target, which the caller must delete. Messages now go to
    // stderr, not to a dialog that would wait for a click.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
