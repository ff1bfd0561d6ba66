// Program of the largest show (64 scenes of 512 rows) to a pseudo-terminal,
// which takes bytes at once, in the three places it runs: on a real main
// window through its command, in the core's runner that sleeps through the
// pauses, and in lumidrop-cli started as a process. The time beyond the sum
// of the pauses is what the steps cost, with the event loop served in
// between and the progress dialog in the window, and the process's start
// and its read of the show in the tool. The completion box is answered at
// once. Run under xvfb-run; each run takes about 17 s.
//
// Goal: the time beyond the pauses under 2 % of their sum, in all three.
#include "bench/generated_scenario.h"
#include "bench/quiet_process.h"
#include "bench/window_bench.h"
#include "board/board_operations.h"
#include "link/link.h"
#include "link/pseudo_terminal.h"
#include "link/wait.h"
#include "ui/main_frame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include <wx/modalhook.h>

namespace {

constexpr double TARGET_PERCENT = 2.0;

// Answers every message box with OK without showing it.
class AnswerBoxes : public wxModalDialogHook
{
protected:
    int Enter(wxDialog*) override { return wxID_OK; }
    void Exit(wxDialog*) override { }
};

// What the core's runner reports to, and the view it shows in: nobody.
class SilentReporter : public Reporter
{
public:
    void Status(const wxString&) override { }
    void Busy(bool) override { }
    void Message(const wxString&, const wxString&, Severity) override { }
    bool Ask(const wxString&, const wxString&) override { return false; }
};

class NoView : public BoardView
{
public:
    void ShowScene(int) override { }
    bool PortFailed(bool) override { return false; }
};

using Clock = std::chrono::steady_clock;

// The pauses Program asks for on this show: each step's pause and line
// break.
long long ProgramPausesMs(const Scenario& scenario)
{
    SilentReporter reporter;
    NoView view;
    BoardOperations board(reporter, view, [] { return BoardPort{"unused", false}; });
    long long total = 0;
    const BoardSequence program = board.ProgramSequence(scenario);
    for (const BoardStep& step : program.Steps())
        total += step.pauseMs + step.holdMs;
    return total;
}

void Report(benchmark::State& state, Clock::duration total, double pauses)
{
    const double beyond = std::chrono::duration<double, std::milli>(total).count() - pauses;
    const double percent = pauses > 0 ? 100.0 * beyond / pauses : 0.0;
    state.counters["pauses_ms"] = pauses / state.iterations();
    state.counters["beyond_ms"] = beyond / state.iterations();
    state.counters["beyond_percent"] = percent;
    state.counters["target_percent"] = TARGET_PERCENT;
    state.SetLabel(percent < TARGET_PERCENT ? "target met" : "TARGET NOT MET");
}

// The pauses asked for, the line break's included, while the object lives;
// the real wait still passes them.
class CountedPauses
{
public:
    CountedPauses()
        : real(SetWaitFunction([this](int milliseconds) {
              total += milliseconds;
              real(milliseconds);
          }))
    {
    }
    ~CountedPauses() { SetWaitFunction(real); }
    CountedPauses(const CountedPauses&) = delete;
    CountedPauses& operator=(const CountedPauses&) = delete;

    long long total = 0;

private:
    WaitFunction real;
};

void BM_ProgramInTheWindow(benchmark::State& state)
{
    PseudoTerminal pty;
    if (!pty.Ok()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    BenchWindowStart start;
    start.port = wxString::FromUTF8(pty.SlaveName());
    // The tick left running as in the program, since Program serves the
    // event loop.
    start.tickStopped = false;
    LumidropFrame* frame = StartBenchWindow(start);
    AnswerBoxes answer;
    answer.Register();
    Clock::duration total{};
    long long pausedMs = 0;
    {
        CountedPauses pauses;
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            wxCommandEvent program(wxEVT_MENU);
            frame->OnProgramBoards(program);
            total += Clock::now() - start;
        }
        pausedMs = pauses.total;
    }
    answer.Unregister();
    Report(state, total, static_cast<double>(pausedMs));
    if (frame->SceneCount() != MAX_SCENES)
        state.SkipWithError("the show did not open");
    CloseBenchWindow(frame);
    link_close();
}

void BM_ProgramInTheCore(benchmark::State& state)
{
    PseudoTerminal pty;
    if (!pty.Ok()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const Scenario scenario = GeneratedScenario(MAX_SAVED_ROWS);
    SilentReporter reporter;
    NoView view;
    const std::string port = pty.SlaveName();
    BoardOperations board(reporter, view, [&port] {
        return BoardPort{wxString::FromUTF8(port), false};
    });
    Clock::duration total{};
    long long pausedMs = 0;
    {
        CountedPauses pauses;
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            if (!board.Program(scenario))
                state.SkipWithError("Program failed");
            total += Clock::now() - start;
        }
        pausedMs = pauses.total;
    }
    link_close();
    Report(state, total, static_cast<double>(pausedMs));
}

void BM_ProgramInTheTool(benchmark::State& state)
{
    PseudoTerminal pty;
    if (!pty.Ok()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    const double pauses = static_cast<double>(ProgramPausesMs(GeneratedScenario(MAX_SAVED_ROWS))) *
                          static_cast<double>(state.max_iterations);
    Clock::duration total{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const int status = RunQuietly({LUMIDROP_CLI, "program", LargestShowFile(), "--port",
                                       pty.SlaveName(), "--baud", "9600"});
        total += Clock::now() - start;
        if (status != 0)
            state.SkipWithError(("exit status " + std::to_string(status)).c_str());
    }
    Report(state, total, pauses);
}

} // namespace

BENCHMARK(BM_ProgramInTheWindow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ProgramInTheCore)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ProgramInTheTool)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, "program", true);
}
