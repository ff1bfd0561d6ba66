// Open and Revert of the largest show on a real main window, through the
// commands themselves (the file dialog answered by its hook), each followed
// by the handling of what they posted and repainted. Run under xvfb-run.
// Target: under 100 ms each.
#include "bench/window_bench.h"
#include "scenario/scenario_model.h"
#include "ui/file_dialog.h"
#include "ui/main_frame.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr double TARGET_MS = 100.0;

using Clock = std::chrono::steady_clock;

void BM_OpenLargestShow(benchmark::State& state)
{
    LumidropFrame* frame = StartBenchWindow();
    SetFileDialogHook(
        [](const FileDialogRequest&) { return wxString::FromUTF8(LargestShowFile()); });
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
    ReportMeanAgainstTarget(state, total, TARGET_MS);
    CloseBenchWindow(frame);
}

void BM_RevertLargestShow(benchmark::State& state)
{
    LumidropFrame* frame = StartBenchWindow();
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
    ReportMeanAgainstTarget(state, total, TARGET_MS);
    CloseBenchWindow(frame);
}

} // namespace

BENCHMARK(BM_OpenLargestShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RevertLargestShow)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, "frame", true);
}
