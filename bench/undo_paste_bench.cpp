// Undo and redo of a paste of 512 rows into a scene of the largest show, on a
// real main window: the show's change and the grid's redraw of the scene
// shown, each followed by the handling of what it posted. Run under
// xvfb-run. Target: under 50 ms each.
#include "bench/generated_scenario.h"
#include "bench/window_bench.h"
#include "ui/main_frame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr double TARGET_MS = 50.0;

using Clock = std::chrono::steady_clock;

// The largest show open, its first scene shown, and 512 rows pasted into
// it as the clipboard's text would give them.
LumidropFrame* FrameWithPaste()
{
    LumidropFrame* frame = StartBenchWindow();
    std::vector<SceneRow> rows(GeneratedScenario(MAX_SAVED_ROWS).scenes[1].rows);
    rows.pop_back();
    frame->ApplyEdit(Edit::Paste(0, 0, rows));
    wxYield();
    return frame;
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
    ReportMeanAgainstTarget(state, total, TARGET_MS);
    CloseBenchWindow(frame);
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
    ReportMeanAgainstTarget(state, total, TARGET_MS);
    CloseBenchWindow(frame);
}

} // namespace

BENCHMARK(BM_UndoPasteOf512Rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoPasteOf512Rows)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, "undo", true);
}
