// Open and Revert of the largest show on a real main window, through the
// commands themselves (the file dialog answered by its hook), each followed
// by the handling of what they posted and repainted. Run under xvfb-run.
// Target: under 100 ms each.
#include "app/lumidrop_app.h"
#include "bench/generated_scenario.h"
#include "scenario/scenario_writer.h"
#include "ui/file_dialog.h"
#include "ui/main_frame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <wx/init.h>
#include <wx/log.h>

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

namespace {

constexpr double TARGET_MS = 100.0;

std::string g_showFile;

// A window as the program has it after start-up with the largest show.
LumidropFrame* StartedFrame()
{
    LumidropApp& app = App();
    app.com.clear();
    app.baud = 0;
    app.autorun = false;
    app.tip = -1;
    app.file = g_showFile;
    app.commandLineScenario.clear();
    auto* frame = new LumidropFrame("Lumidrop configuration", wxSize(480, 320), App().ForWindow());
    frame->Timer().Stop();
    frame->Show();
    wxYield();
    return frame;
}

void CloseFrame(LumidropFrame* frame)
{
    frame->Timer().Stop();
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

using Clock = std::chrono::steady_clock;

// The mean against the target, beside the benchmark's own columns.
void Report(benchmark::State& state, Clock::duration total)
{
    const double ms = std::chrono::duration<double, std::milli>(total).count() /
                      std::max<benchmark::IterationCount>(1, state.iterations());
    state.counters["mean_ms"] = ms;
    state.counters["target_ms"] = TARGET_MS;
    state.SetLabel(ms < TARGET_MS ? "target met" : "TARGET NOT MET");
}

void BM_OpenLargestShow(benchmark::State& state)
{
    LumidropFrame* frame = StartedFrame();
    SetFileDialogHook([](const FileDialogRequest&) { return wxString::FromUTF8(g_showFile); });
    Clock::duration total{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        wxCommandEvent open(wxEVT_MENU, wxID_OPEN);
        frame->OnOpen(open);
        wxYield();
        total += Clock::now() - start;
    }
    SetFileDialogHook(nullptr);
    if (frame->SceneCount() != MAX_SCENES)
        state.SkipWithError("the show did not open");
    Report(state, total);
    CloseFrame(frame);
}

void BM_RevertLargestShow(benchmark::State& state)
{
    LumidropFrame* frame = StartedFrame();
    Clock::duration total{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        wxCommandEvent revert(wxEVT_MENU, wxID_REVERT_TO_SAVED);
        frame->OnRevert(revert);
        wxYield();
        total += Clock::now() - start;
    }
    if (frame->SceneCount() != MAX_SCENES)
        state.SkipWithError("the show did not revert");
    Report(state, total);
    CloseFrame(frame);
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

BENCHMARK(BM_OpenLargestShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RevertLargestShow)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    char pattern[] = "/tmp/lumidrop-frame-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::string home = pattern;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    g_showFile = home + "/largest.cfg";
    if (!WriteScenarioFile(g_showFile, GeneratedScenario(MAX_SAVED_ROWS), nullptr))
        return 1;

    if (!wxEntryStart(argc, argv))
        return 2;
    if (!wxTheApp->CallOnInit())
        return 3;
    delete wxLog::SetActiveTarget(new wxLogStderr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    std::system(("rm -rf '" + home + "'").c_str());
    return 0;
}
