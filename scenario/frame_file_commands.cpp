// The File commands, the save step and the window title.
#include "ui/main_frame.h"

#include "app/lumidrop_app.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>

namespace {

bool AskExitAnyway(wxWindow* parent)
{
    return wxMessageBox("The file was not saved. If you continue, you will\nloose recent "
                        "changes.\nContinue?",
                        "Exit & loose changes?", wxYES_NO | wxICON_QUESTION,
                        parent) == wxYES;
}

} // namespace

void LumidropFrame::UpdateTitle()
{
    const wxString& file = App().file;
    // Only the last part of the path is shown: /data/show.cfg gives "Lumidrop - show.cfg".
    SetTitle("Lumidrop - " + (file.empty() ? wxString("[Untitled]")
                                           : wxFileName(file).GetFullName()));
}

bool LumidropFrame::SaveScenario(bool, bool, bool)
{
    return true;
}

void LumidropFrame::OnNew(wxCommandEvent&) {}
void LumidropFrame::OnOpen(wxCommandEvent&) {}
void LumidropFrame::OnSave(wxCommandEvent&) {}
void LumidropFrame::OnSaveAs(wxCommandEvent&) {}
void LumidropFrame::OnSaveCopy(wxCommandEvent&) {}
void LumidropFrame::OnRevert(wxCommandEvent&) {}

void LumidropFrame::OnExit(wxCommandEvent&)
{
    if (!SaveScenario(false, false, false) && !AskExitAnyway(this))
        return;
    // Set before Close, which leads to OnCloseWindow: the save and the question have been dealt
    // with here and must not come a second time.
    closeRequestedByExit = true;
    Close();
}

void LumidropFrame::OnCloseWindow(wxCloseEvent& event)
{
    if (!closeRequestedByExit && !SaveScenario(false, false, false) &&
        !AskExitAnyway(this)) {
        // A close that cannot be vetoed goes on even when the user answered No.
        if (event.CanVeto()) {
            event.Veto();
            return;
        }
    }
    closeRequestedByExit = false;
    timer.Stop();
    LumidropApp& app = App();
    // The transfer state and the size are read from this window, so the settings are saved before
    // Destroy.
    app.autorun = IsAutoTransferOn();
    app.SaveSettings(GetSize());
    Destroy();
}
