// The window as the view of its show session: what it draws of the session's
// state, and the questions and messages about the show's file that only a
// window can show.
#include "ui/main_frame.h"

#include "ui/board_preview_pane.h"
#include "ui/command_ids.h"
#include "ui/modal_dialogs.h"

#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

void LumidropFrame::ShowStatus(const wxString& text, int field)
{
    if (GetStatusBar() && GetStatusBar()->GetStatusText(field) != text)
        SetStatusText(text, field);
}

void LumidropFrame::SessionChanged(const SessionState& state)
{
    // Field 1: "Running" during a run, else the modified mark; field 2: the
    // hold's countdown.
    ShowStatus(state.running ? "Running" : state.modified ? "Modified" : "", 1);
    ShowStatus(state.countdown, 2);
    if (GetToolBar() && GetToolBar()->GetToolState(ID_AUTO_TRANSFER) != state.autoTransfer)
        GetToolBar()->ToggleTool(ID_AUTO_TRANSFER, state.autoTransfer);
    const bool runStarted = state.running && !drawnRunning;
    const bool previewed = state.running != drawnRunning || state.active != drawnActive;
    drawnRunning = state.running;
    drawnActive = state.active;
    // A run's first hold tick comes a full period after its start; a
    // stopped timer (as in tests, which tick by hand) stays stopped.
    if (runStarted && timer.IsRunning())
        timer.StartTicks();
    // The page follows a scene the session chose itself (a run's step, a
    // command); the pages the person turns to the session is told of.
    if (state.selected != drawnSelected) {
        drawnSelected = state.selected;
        if (!fillingPages && state.selected >= 0 &&
            state.selected < static_cast<int>(notebook->GetPageCount()) &&
            notebook->GetSelection() != state.selected)
            SelectPageQuietly(state.selected);
    }
    if (previewed)
        PreviewMayHaveChanged();
}

bool LumidropFrame::WaitingForAnswer() const
{
    return OpenModalDialogs() > 0;
}

bool LumidropFrame::TakeOutsideChange()
{
    wxString question = "The file was changed outside this application.\n";
    if (show.IsModified())
        question += "If you reload the file, you will loose local changes.\n";
    question += "Reload?";
    return wxMessageBox(question, "File changed", wxYES_NO | wxICON_QUESTION, this) == wxYES;
}

void LumidropFrame::Reloaded(const ScenarioReadResult& read, const ScenarioFindings&)
{
    WarnOfScenesPastLast(read);
}

void LumidropFrame::ReloadRefused(const wxString& file, const ScenarioReadResult& read)
{
    if (read.emptyFile) {
        // Most likely caught between a truncation and the write; a later
        // change is noticed again.
        SetStatusText("The file on disk is empty; the running show stays as it is", 0);
        return;
    }
    if (read.outcome == ScenarioRead::NotScenario) {
        ShowNotScenario(file, "It was not reloaded; the scenario stays as it is.");
    } else if (read.outcome == ScenarioRead::NotRegularFile) {
        ShowMessage(NotRegularFileMessage(file), "Error", wxICON_ERROR);
    } else {
        ShowMessage(wxString::Format("The file\n%s\ncannot be read. It was not reloaded; the "
                                     "scenario stays as it is.\n\n%s",
                                     file, SystemReasonText(read.reason)),
                    "Error", wxICON_ERROR);
    }
}

void LumidropFrame::WarnOfScenesPastLast(const ScenarioReadResult& read)
{
    if (read.scenesPastLast)
        ShowMessage(
            "This file holds scenes past the 64th. They were not loaded, and saving "
            "will remove them from the file.",
            "Warning", wxICON_WARNING);
}
