// Program of the largest show (64 scenes of 512 rows) on a real main window,
// through its command, to a pseudo-terminal, which takes bytes at once: the
// time beyond the sum of the pauses is what the steps, the event loop served
// in between and the progress dialog cost. The completion box is answered
// at once. Run under xvfb-run; one iteration takes about 17 s.
// Target: the time beyond the pauses under 2 % of their sum.
#include "app/lumidrop_app.h"
#include "bench/generated_scenario.h"
#include "link/link.h"
#include "link/pseudo_terminal.h"
#include "link/wait.h"
#include "scenario/scenario_writer.h"
#include "ui/main_frame.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>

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

constexpr double TARGET_PERCENT = 2.0;

std::string g_showFile;

// Answers every message box with OK without showing it.
class AnswerBoxes : public wxModalDialogHook
{
protected:
    int Enter(wxDialog*) override { return wxID_OK; }
    void Exit(wxDialog*) override { }
};

using Clock = std::chrono::steady_clock;

// Program through the window's command (true), or through the core's
// runner, which sleeps through the pauses (false): the floor on this
// machine.
void ProgramLargestShow(benchmark::State& state, bool window)
{
    PseudoTerminal pty;
    if (!pty.Ok()) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    LumidropApp& app = App();
    app.com = wxString::FromUTF8(pty.SlaveName());
    app.baud = 0;
    app.autorun = false;
    app.tip = -1;
    app.file = g_showFile;
    app.commandLineScenario.clear();
    auto* frame = new LumidropFrame("Lumidrop configuration", wxSize(480, 320), App().ForWindow());
    frame->Show();
    wxYield();
    AnswerBoxes answer;
    answer.Register();

    // The pauses asked for, the line break's included; the real wait
    // (the event loop served meanwhile) still passes them.
    long long pausedMs = 0;
    WaitFunction realWait;
    realWait = SetWaitFunction([&](int milliseconds) {
        pausedMs += milliseconds;
        realWait(milliseconds);
    });
    Clock::duration total{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        if (window) {
            wxCommandEvent program(wxEVT_MENU);
            frame->OnProgramBoards(program);
        } else {
            frame->Session().Board().Program(frame->Session().Scenes());
        }
        total += Clock::now() - start;
    }
    SetWaitFunction(realWait);
    answer.Unregister();

    const double pauses = static_cast<double>(pausedMs);
    const double beyond = std::chrono::duration<double, std::milli>(total).count() - pauses;
    const double percent = pauses > 0 ? 100.0 * beyond / pauses : 0.0;
    state.counters["pauses_ms"] = pauses / state.iterations();
    state.counters["beyond_ms"] = beyond / state.iterations();
    state.counters["beyond_percent"] = percent;
    state.counters["target_percent"] = TARGET_PERCENT;
    state.SetLabel(percent < TARGET_PERCENT ? "target met" : "TARGET NOT MET");
    if (frame->SceneCount() != MAX_SCENES)
        state.SkipWithError("the show did not open");
    frame->Timer().Stop();
    frame->Destroy();
    wxTheApp->ProcessIdle();
    link_close();
}

void BM_ProgramLargestShow(benchmark::State& state)
{
    ProgramLargestShow(state, true);
}

void BM_ProgramLargestShowSleeping(benchmark::State& state)
{
    ProgramLargestShow(state, false);
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

BENCHMARK(BM_ProgramLargestShow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ProgramLargestShowSleeping)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    char pattern[] = "/tmp/lumidrop-program-bench-XXXXXX";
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
