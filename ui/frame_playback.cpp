// Automatic transfer, running the scenario from the PC and the periodic
// timer with the keep-alive, the outside-change check and the inputs.
#include "ui/main_frame.h"

#include "app/lumidrop_app.h"
#include "scenario/scenario_reader.h"
#include "ui/modal_dialogs.h"

#include <algorithm>

#include <wx/msgdlg.h>

namespace {

constexpr int TICKS_PER_FILE_CHECK = 50;

} // namespace

bool LumidropFrame::AutoTransmit(int scene)
{
    // Edits and page changes come here whether or not they are sent.
    PreviewMayHaveChanged();
    return player.AutoTransmit(scenario, scene);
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
    // Restarted so that the first hold tick comes a full period later; a
    // stopped timer (as in tests, which tick by hand) stays stopped.
    if (player.Start(scenario) && timer.IsRunning())
        timer.StartTicks();
}

void LumidropFrame::MoveRunTo(int target)
{
    player.MoveTo(scenario, target);
    PreviewMayHaveChanged();
}

void LumidropFrame::OnPreviousScene(wxCommandEvent&)
{
    player.Step(scenario, -1);
}

void LumidropFrame::OnNextScene(wxCommandEvent&)
{
    player.Step(scenario, 1);
}

void LumidropFrame::TimerTick()
{
    // Nothing else goes on the line in the middle of a board command, and
    // nothing changes the scenario it reads.
    if (BoardLineHeld())
        return;
    player.KeepAliveTick();
    // A dialog of ours is open and its handler waits in the middle of its
    // work: a reload or a scene change now would pull the scenario from
    // under it. Both wait for the first tick after the dialog closed. The
    // dialogs under which a run goes on are not counted here.
    if (OpenModalDialogs() > 0) {
        fileCheckTicks = std::min(fileCheckTicks + 1, TICKS_PER_FILE_CHECK - 1);
        return;
    }
    if (++fileCheckTicks >= TICKS_PER_FILE_CHECK) {
        fileCheckTicks = 0;
        CheckOutsideChange();
    }
    recovery.Tick(reporter);
    player.RunTick(scenario);
}

void LumidropFrame::CheckOutsideChange()
{
    // Reported once: ticks go on while the question is open.
    if (!show.monitor.Changed())
        return;
    const wxString file = show.monitor.File();
    bool reload = player.running;
    if (!player.running) {
        wxString question = "The file was changed outside this application.\n";
        if (show.IsModified())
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
