// The board preview's redraw after an edit of a scene that selects 10,000
// boards: the edit goes the way a typed value goes, then the pane is drawn
// as its paint routine draws it. Run under xvfb-run.
// Target: under 16 ms, a frame of the screen, so that typing stays smooth.
#include "app/lumidrop_app.h"
#include "ui/board_preview_pane.h"
#include "ui/main_frame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <wx/dcmemory.h>
#include <wx/grid.h>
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

constexpr double TARGET_MS = 16.0;
constexpr long BOARD_COUNT = 10000;

using Clock = std::chrono::steady_clock;

LumidropFrame* StartedFrame()
{
    LumidropApp& app = App();
    app.com.clear();
    app.baud = 0;
    app.autorun = false;
    app.tip = -1;
    app.file.clear();
    app.commandLineScenario.clear();
    app.preview = true;
    auto* frame = new LumidropFrame("Lumidrop configuration", wxSize(800, 600), App().ForWindow());
    frame->Timer().Stop();
    frame->Show();
    wxYield();
    return frame;
}

void BM_PreviewRedrawAfterEdit(benchmark::State& state)
{
    LumidropFrame* frame = StartedFrame();
    frame->SelectedGrid();
    // All boards in one colour, a block of them over it in another.
    SceneRow all;
    all.cells = {"1", wxString::Format("%d", BOARD_COUNT), " ", "0", ""};
    all.background = CubeColour(0);
    SceneRow block;
    block.cells = {"5000", "5100", " ", "", ""};
    block.background = CubeColour(0);
    frame->ApplyEdit(Edit::ReplaceRows(0, {all, block, SceneRow()}));
    frame->SceneEdited();
    wxTheApp->ProcessPendingEvents();

    BoardPreviewCanvas* canvas = frame->Preview()->Canvas();
    const wxSize size = canvas->GetClientSize();
    wxBitmap bitmap(std::max(1, size.x), std::max(1, size.y), 24);
    int blink = 0;
    Clock::duration total{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        blink = blink % 14 + 1;
        frame->ApplyEdit(Edit::CellValue(0, 1, COLUMN_BLINK, std::to_string(blink)));
        frame->SceneEdited();
        wxTheApp->ProcessPendingEvents();
        {
            wxMemoryDC dc(bitmap);
            canvas->Paint(dc);
        }
        total += Clock::now() - start;
    }
    if (canvas->Preview().boards.size() != static_cast<std::size_t>(BOARD_COUNT))
        state.SkipWithError("the scene does not select 10,000 boards");
    const double ms = std::chrono::duration<double, std::milli>(total).count() /
                      std::max<benchmark::IterationCount>(1, state.iterations());
    state.counters["mean_ms"] = ms;
    state.counters["target_ms"] = TARGET_MS;
    state.counters["drawn_cells"] = static_cast<double>(canvas->DrawnCells());
    state.SetLabel(ms < TARGET_MS ? "target met" : "TARGET NOT MET");
    frame->Timer().Stop();
    frame->Destroy();
    wxTheApp->ProcessIdle();
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

BENCHMARK(BM_PreviewRedrawAfterEdit)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    char pattern[] = "/tmp/lumidrop-preview-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::string home = pattern;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);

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
