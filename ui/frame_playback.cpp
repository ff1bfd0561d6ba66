// Automatic transfer, running the scenario from the PC and the periodic
// timer: the window's handlers forward to the session.
#include "ui/main_frame.h"

#include "ui/command_ids.h"

#include <wx/toolbar.h>

bool LumidropFrame::AutoTransmit(int scene)
{
    // Edits and page changes come here whether or not they are sent.
    PreviewMayHaveChanged();
    return session.AutoTransmit(scene);
}

void LumidropFrame::OnAutoTransfer(wxCommandEvent&)
{
    // The toolbar has flipped the toggle already.
    PreviewMayHaveChanged();
    session.Apply(RunCommand::AutoTransfer(IsAutoTransferOn()));
}

void LumidropFrame::OnStop(wxCommandEvent&)
{
    session.Apply(RunCommand::Stop());
}

void LumidropFrame::OnTransferRun(wxCommandEvent&)
{
    ApplyTimeFields();
    TakeOverCellEditor();
    if (!SaveScenario(false, false, false))
        return;
    // Restarted so that the first hold tick comes a full period later, also
    // for a run that was going already.
    if (session.Apply(RunCommand::Start()).Done() && timer.IsRunning())
        timer.StartTicks();
}

void LumidropFrame::OnPreviousScene(wxCommandEvent&)
{
    session.Apply(RunCommand::Previous());
}

void LumidropFrame::OnNextScene(wxCommandEvent&)
{
    session.Apply(RunCommand::Next());
}

void LumidropFrame::TimerTick()
{
    session.Tick();
}
