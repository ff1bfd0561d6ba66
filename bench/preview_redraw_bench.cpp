// The board preview's redraw after an edit of a scene that selects 10,000
// boards: the edit goes the way a typed value goes, then the pane is drawn
// as its paint routine draws it. Run under xvfb-run.
// Target: under 16 ms, a frame of the screen, so that typing stays smooth.
#include "bench/window_bench.h"
#include "ui/board_preview_pane.h"
#include "ui/main_frame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>

namespace {

constexpr double TARGET_MS = 16.0;
constexpr long BOARD_COUNT = 10000;

using Clock = std::chrono::steady_clock;

// An empty show with the board preview shown, large enough to draw the
// boards at a useful size.
LumidropFrame* StartedFrame()
{
    BenchWindowStart start;
    start.largestShow = false;
    start.preview = true;
    start.size = wxSize(800, 600);
    return StartBenchWindow(start);
}

void BM_PreviewRedrawAfterEdit(benchmark::State& state)
{
    LumidropFrame* frame = StartedFrame();
    frame->SelectedGrid();
    // All boards in one colour, a block of them over it in another.
    SceneRow all;
    all.cells = {"1", wxString::Format("%ld", BOARD_COUNT), " ", "0", ""};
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
    ReportMeanAgainstTarget(state, total, TARGET_MS);
    state.counters["drawn_cells"] = static_cast<double>(canvas->DrawnCells());
    CloseBenchWindow(frame);
}

} // namespace

BENCHMARK(BM_PreviewRedrawAfterEdit)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, "preview", false);
}
