// Undo and redo of a paste of 512 rows into a scene of the largest show, on a
// real main window: the show's change and the grid's redraw of the scene
// shown, each followed by the handling of what it posted. Run under
// xvfb-run. Target: under 50 ms each.
#include "app/lumidrop_app.h"
#include "bench/generated_scenario.h"
#include "scenario/scenario_writer.h"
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

constexpr double TARGET_MS = 50.0;

std::string g_showFile;

using Clock = std::chrono::steady_clock;

// The largest show open, its first scene shown, and 512 rows pasted into
// it as the clipboard's text would give them.
LumidropFrame* FrameWithPaste()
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
    std::vector<SceneRow> rows(GeneratedScenario(MAX_SAVED_ROWS).scenes[1].rows);
    rows.pop_back();
    frame->ApplyEdit(Edit::Paste(0, 0, rows));
    wxYield();
    return frame;
}

void CloseFrame(LumidropFrame* frame)
{
    frame->Timer().Stop();
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

void Report(benchmark::State& state, Clock::duration total)
{
    const double ms = std::chrono::duration<double, std::milli>(total).count() /
                      std::max<benchmark::IterationCount>(1, state.iterations());
    state.counters["mean_ms"] = ms;
    state.counters["target_ms"] = TARGET_MS;
    state.SetLabel(ms < TARGET_MS ? "target met" : "TARGET NOT MET");
}

// One command timed with what it left for the event loop.
Clock::duration Timed(LumidropFrame* frame, void (LumidropFrame::*handler)(wxCommandEvent&), int id)
{
    const Clock::time_point start = Clock::now();
    wxCommandEvent command(wxEVT_MENU, id);
    (frame->*handler)(command);
    wxYield();
    return Clock::now() - start;
}

void BM_UndoPasteOf512Rows(benchmark::State& state)
{
    LumidropFrame* frame = FrameWithPaste();
    Clock::duration total{};
    for (auto _ : state) {
        total += Timed(frame, &LumidropFrame::OnUndo, wxID_UNDO);
        state.PauseTiming();
        Timed(frame, &LumidropFrame::OnRedo, wxID_REDO);
        state.ResumeTiming();
    }
    if (frame->SceneAt(0).rows.size() != 2 * MAX_SAVED_ROWS + 1)
        state.SkipWithError("the paste was not undone and redone");
    Report(state, total);
    CloseFrame(frame);
}

void BM_RedoPasteOf512Rows(benchmark::State& state)
{
    LumidropFrame* frame = FrameWithPaste();
    Clock::duration total{};
    for (auto _ : state) {
        state.PauseTiming();
        Timed(frame, &LumidropFrame::OnUndo, wxID_UNDO);
        state.ResumeTiming();
        total += Timed(frame, &LumidropFrame::OnRedo, wxID_REDO);
    }
    if (frame->SceneAt(0).rows.size() != 2 * MAX_SAVED_ROWS + 1)
        state.SkipWithError("the paste was not undone and redone");
    Report(state, total);
    CloseFrame(frame);
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

BENCHMARK(BM_UndoPasteOf512Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoPasteOf512Rows)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    char pattern[] = "/tmp/lumidrop-undo-bench-XXXXXX";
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
