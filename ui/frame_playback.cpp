// Automatic transfer, running the scenario from the PC and the periodic
// timer with the keep-alive, the outside-change check and the inputs.
#include "ui/main_frame.h"

#include "app/lumidrop_app.h"
#include "board/scene_encoding.h"
#include "link/link.h"
#include "link/wait.h"
#include "scenario/scenario_reader.h"
#include "ui/modal_dialogs.h"

#include <algorithm>

#include <cmath>

#include <wx/msgdlg.h>

namespace {

constexpr int TICKS_PER_KEEP_ALIVE = 10;
constexpr int TICKS_PER_FILE_CHECK = 50;
constexpr int DEBOUNCE_STEP_MS = 5;
constexpr int DEBOUNCE_STABLE_READINGS = 5;
// Lines that never settle must not freeze the window: after this long the
// last reading counts.
constexpr int DEBOUNCE_LIMIT_MS = 200;

// Times in whole ticks. The elapsed time is a sum of tenths, which floating
// point leaves a hair short (ten of them make 0.9999999999999999); compared
// as rounded ticks every hold ends on its own tick.
long Ticks(double seconds)
{
    return std::lround(seconds * 10.0);
}

unsigned ReadInputs()
{
    return link_inputs(0, 0) & 0x0F;
}

// Reads on while the lines change; a change counts once it held for
// several readings in a row.
unsigned SettledInputs(unsigned first)
{
    unsigned reference = first;
    int stable = 0;
    for (int waited = 0; stable < DEBOUNCE_STABLE_READINGS && waited < DEBOUNCE_LIMIT_MS;
         waited += DEBOUNCE_STEP_MS) {
        WaitMilliseconds(DEBOUNCE_STEP_MS);
        const unsigned reading = ReadInputs();
        if (reading == reference) {
            ++stable;
        } else {
            reference = reading;
            stable = 0;
        }
    }
    return reference;
}

} // namespace

bool LumidropFrame::AutoTransmit(int scene)
{
    if (!IsAutoTransferOn())
        return false;
    StopRun();
    activeScene = scene >= 0 ? scene : FindCurrentScene();
    return TransmitScene(scene, true);
}

void LumidropFrame::OnAutoTransfer(wxCommandEvent&)
{
    AutoTransmit(-1);
}

void LumidropFrame::OnStop(wxCommandEvent&)
{
    StopRun();
}

void LumidropFrame::OnTransferRun(wxCommandEvent&)
{
    ApplyTimeFields();
    TakeOverCellEditor();
    if (!SaveScenario(false, false, false))
        return;
    SetAutoTransfer(false);
    activeScene = FindCurrentScene();
    if (!TransmitScene(-1, false))
        return;
    SetStatusText("Transferred the scene to the serial port", 0);
    holdElapsed = 0.0;
    // Restarted so that the first hold tick comes a full period later; a
    // stopped timer (as in tests, which tick by hand) stays stopped.
    if (timer.IsRunning())
        timer.Start(TIMER_PERIOD_MS);
    paused = false;
    running = true;
    keepAliveTicks = 0;
    SetStatusText("Running", 1);
}

void LumidropFrame::MoveRunTo(int target)
{
    activeScene = target;
    SelectPageQuietly(target);
    if (!TransmitScene(-1, false))
        StopRun();
    holdElapsed = 0.0;
}

void LumidropFrame::OnPreviousScene(wxCommandEvent&)
{
    const int count = SceneCount();
    const int current = FindCurrentScene();
    const int target = (count + current - 1) % count;
    SelectPageQuietly(target);
    if (running)
        MoveRunTo(target);
}

void LumidropFrame::OnNextScene(wxCommandEvent&)
{
    const int count = SceneCount();
    const int current = FindCurrentScene();
    const int target = (current + 1) % count;
    SelectPageQuietly(target);
    if (running)
        MoveRunTo(target);
}

void LumidropFrame::TimerTick()
{
    KeepAliveTick();
    // A dialog of ours is open and its handler waits in the middle of its
    // work: a reload or a scene change now would pull the scenario from
    // under it. Both wait for the first tick after the dialog closed.
    if (OpenModalDialogs() > 0) {
        fileCheckTicks = std::min(fileCheckTicks + 1, TICKS_PER_FILE_CHECK - 1);
        return;
    }
    if (++fileCheckTicks >= TICKS_PER_FILE_CHECK) {
        fileCheckTicks = 0;
        CheckOutsideChange();
    }
    RunTick();
}

void LumidropFrame::KeepAliveTick()
{
    if (++keepAliveTicks >= TICKS_PER_KEEP_ALIVE) {
        keepAliveTicks = 0;
        if (link_isopen() && link_write(&KEEP_ALIVE, 1) != 1) {
            // Between runs the status says it and the next transmission
            // opens the port again; a run ends as a failed step would.
            const bool wasRunning = running;
            LinkLost();
            if (wasRunning)
                ShowTransmissionFailure();
        }
    }
}

void LumidropFrame::CheckOutsideChange()
{
    // Reported once: ticks go on while the question is open.
    if (!show.monitor.Changed())
        return;
    const wxString file = show.monitor.File();
    bool reload = running;
    if (!running) {
        wxString question = "The file was changed outside this application.\n";
        if (modified)
            question += "If you reload the file, you will loose local changes.\n";
        question += "Reload?";
        reload = wxMessageBox(question, "File changed", wxYES_NO | wxICON_QUESTION, this) == wxYES;
    }
    ScenarioRead outcome = ScenarioRead::Unreadable;
    if (reload && !LoadScenario(&outcome) && outcome == ScenarioRead::NotScenario) {
        // This version was refused once; a later change is noticed again.
        show.monitor.Refuse();
        ShowNotScenario(file, "It was not reloaded; the scenario stays as it is.");
    }
}

void LumidropFrame::RunTick()
{
    if (!running)
        return;
    const int count = SceneCount();
    if (count == 0)
        return;
    // A reload during the run may have left fewer scenes.
    if (activeScene >= count)
        activeScene = count - 1;

    if (!paused)
        holdElapsed += 0.1;

    double hold = SceneAt(activeScene).hold;
    if (hold >= 0.1 && Ticks(hold) <= Ticks(holdElapsed)) {
        MoveRunTo((activeScene + 1) % count);
        if (!running)
            return;
        SetStatusText("", 2);
    }

    hold = SceneAt(activeScene).hold;
    if (hold >= 0.1) {
        const long remainingTicks = Ticks(hold) - Ticks(holdElapsed);
        if (remainingTicks % 10 == 0 || remainingTicks % 10 == 5)
            SetStatusText(wxString::Format("%.1f", remainingTicks / 10.0), 2);
    }

    unsigned lines = ReadInputs();
    if (lines != inputState)
        lines = SettledInputs(lines);
    if (lines == inputState)
        return;
    const unsigned changed = lines ^ inputState;
    inputState = static_cast<unsigned char>(lines);
    for (int input = 0; input < 4 && running; ++input) {
        if (!(changed & (1u << input)) || (lines & (1u << input)))
            continue;
        const int function = scenario.inputFunction[input];
        int target = activeScene;
        if (function == INPUT_PAUSE)
            paused = !paused;
        else if (function == INPUT_PREVIOUS)
            target = (count + activeScene - 1) % count;
        else if (function == INPUT_NEXT)
            target = (activeScene + 1) % count;
        else if (function >= 0 && function < count)
            target = function;
        // Any other code names no scene: the input is only reported.
        if (target != activeScene)
            MoveRunTo(target);
        SetStatusText(wxString::Format("Input %d active", input + 1), 0);
    }
}
