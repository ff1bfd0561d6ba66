// The File commands, the save step and the window title.
#include "ui/main_frame.h"

#include "scenario/file_name.h"
#include "ui/command_ids.h"
#include "ui/file_dialog.h"

#include <wx/event.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

namespace {

const char* const FILE_WILDCARD = "Lumidrop data files|*.cfg;|All files|*";
const char* const SCENARIO_EXTENSION = "cfg";

bool AskExitAnyway(wxWindow* parent)
{
    return wxMessageBox(
               "The file was not saved. If you continue, you will\nloose recent "
               "changes.\nContinue?",
               "Exit & loose changes?", wxYES_NO | wxICON_QUESTION, parent) == wxYES;
}

// Scenario files always carry their own extension, whatever was chosen.
wxFileName WithScenarioExtension(const wxString& path)
{
    wxFileName name(path);
    name.MakeAbsolute();
    // SetExt replaces an extension that is already there: "show.txt" becomes "show.cfg", and so
    // does a bare "show".
    name.SetExt(SCENARIO_EXTENSION);
    return name;
}

// The dialog asked before overwriting the name that was chosen; when the
// extension made it another, existing file, that file deserves the same
// question.
bool MayReplace(wxWindow* parent, const wxString& chosen, const wxFileName& path)
{
    wxFileName asChosen(chosen);
    asChosen.MakeAbsolute();
    if (path.GetFullPath() == asChosen.GetFullPath() || !FileNameExists(path.GetFullPath()))
        return true;
    return wxMessageBox(wxString::Format("The file %s already exists.\nDo you want to "
                                         "replace it?",
                                         path.GetFullPath()),
                        "Confirm", wxYES_NO | wxICON_QUESTION, parent) == wxYES;
}

} // namespace

void LumidropFrame::UpdateTitle()
{
    const wxString& file = show.File();
    SetTitle("Lumidrop - " +
             (file.empty() ? wxString("[Untitled]") : wxFileName(file).GetFullName()));
}

bool LumidropFrame::SaveScenario(bool force, bool askName, bool asCopy)
{
    TakeOverCellEditor();
    ApplyTimeFields();
    if (!show.IsModified() && !force && !askName)
        return true;

    Settings& app = session.ProgramSettings();
    const bool chooseName = show.File().empty() || askName;
    wxFileName path(show.File());
    if (chooseName) {
        const wxString directory = asCopy ? app.copydir : app.activedir;
        const wxString fileName = asCopy ? wxFileName(show.File()).GetFullName() : show.File();
        const wxString chosen = ChooseFilePath(this, "Save file...", directory, fileName,
                                               FILE_WILDCARD, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (chosen.empty())
            return false;
        path = WithScenarioExtension(chosen);
        if (!MayReplace(this, chosen, path))
            return false;
    }
    if (!show.MayWriteOver(path.GetFullPath(), reporter))
        return false;
    if (chooseName) {
        if (asCopy)
            app.copydir = path.GetPath();
        else
            app.activedir = path.GetPath();
    }

    for (wxGrid* grid : grids) {
        if (grid && grid->IsCellEditControlEnabled())
            grid->DisableCellEditControl();
    }
    const bool saved = show.Save(path.GetFullPath(), asCopy, reporter);
    if (!asCopy)
        UpdateTitle();
    if (!saved)
        return false;
    SetStatusText(asCopy ? "Saved backup of the scenario" : "Saved scenario", 0);
    return true;
}

void LumidropFrame::StartEmptyScenario()
{
    // The pages follow the show's notice, with the history gone.
    ClearScenario();
    editMenu->Check(ID_HIDE_TO_COLUMN, false);
    fadeField->ChangeValue(wxString());
    holdField->ChangeValue(wxString());
}

void LumidropFrame::OnNew(wxCommandEvent&)
{
    StopRun();
    if (!SaveScenario(false, false, false))
        return;
    StartEmptyScenario();
    show.StartUntitled();
    UpdateTitle();
    SetStatusText("New scenario", 0);
}

void LumidropFrame::OnOpen(wxCommandEvent&)
{
    StopRun();
    if (!SaveScenario(false, false, false))
        return;
    Settings& app = session.ProgramSettings();
    const wxString chosen = ChooseFilePath(this, "Open file...", app.activedir, wxString(),
                                           FILE_WILDCARD, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (chosen.empty())
        return;
    const wxFileName path = WithScenarioExtension(chosen);
    app.activedir = path.GetPath();

    // A file picked under "All files" may have no scenario file beside it:
    // then the open scenario stays as it is, under its own name.
    ScenarioReadResult read;
    if (!LoadScenario(path.GetFullPath(), &read)) {
        if (read.outcome == ScenarioRead::NotScenario) {
            ShowNotScenario(path.GetFullPath(), "The current scenario stays open.");
            return;
        }
        if (read.outcome == ScenarioRead::NotRegularFile) {
            ShowMessage(NotRegularFileMessage(path.GetFullPath()), "Error", wxICON_ERROR);
            return;
        }
        wxMessageBox(wxString::Format("The scenario file\n%s\ndoes not exist or cannot be "
                                      "read. The current scenario stays open.\n\n%s",
                                      path.GetFullPath(), SystemReasonText(read.reason)),
                     "Error", wxOK | wxICON_ERROR, this);
        return;
    }
    // Undo entries name cells of the scenario that is gone.
    ClearUndoHistory();
    UpdateTitle();
    SetModified(false);
    SetStatusText("Loaded scenario", 0);
    AutoTransmit(-1);
}

void LumidropFrame::OnSave(wxCommandEvent&)
{
    // Unlike Save As and the copy, this does not call StopRun, and it writes nothing when a named
    // scenario is unmodified.
    SaveScenario(false, false, false);
}

void LumidropFrame::OnSaveAs(wxCommandEvent&)
{
    StopRun();
    SaveScenario(true, true, false);
}

void LumidropFrame::OnSaveCopy(wxCommandEvent&)
{
    StopRun();
    SaveScenario(true, true, true);
}

void LumidropFrame::OnRevert(wxCommandEvent&)
{
    StopRun();
    const wxString file = show.File();
    if (!file.empty()) {
        if (!FileNameExists(file)) {
            wxMessageBox("The file does not exist. It cannot be reverted to.", "File not found",
                         wxOK | wxICON_ERROR, this);
            return;
        }
        ScenarioReadResult read;
        if (!LoadScenario(&read)) {
            if (read.outcome == ScenarioRead::NotRegularFile) {
                ShowMessage(NotRegularFileMessage(file), "Error", wxICON_ERROR);
                return;
            }
            if (read.outcome == ScenarioRead::NotScenario) {
                // Seen and refused: the outside-change check need not ask about it.
                show.monitor.Watch(file);
                ShowNotScenario(file, "It cannot be reverted to.");
                return;
            }
            wxMessageBox(wxString::Format("The scenario file\n%s\ncannot be read. It cannot be "
                                          "reverted to.\n\n%s",
                                          file, SystemReasonText(read.reason)),
                         "Error", wxOK | wxICON_ERROR, this);
            return;
        }
        ClearUndoHistory();
    } else {
        StartEmptyScenario();
    }
    SetModified(false);
    SetStatusText("Reloaded saved scenario", 0);
    AutoTransmit(-1);
}

void LumidropFrame::OnExit(wxCommandEvent&)
{
    if (!SaveScenario(false, false, false)) {
        if (!AskExitAnyway(this))
            return;
        session.Recovery()->Discard();
    }
    closeRequestedByExit = true;
    Close();
}

void LumidropFrame::OnCloseWindow(wxCloseEvent& event)
{
    // A board command under way holds the window until it ended.
    if (session.BoardCommandRunning() && event.CanVeto()) {
        event.Veto();
        return;
    }
    if (!closeRequestedByExit && !SaveScenario(false, false, false)) {
        if (AskExitAnyway(this)) {
            session.Recovery()->Discard();
        } else if (event.CanVeto()) {
            event.Veto();
            return;
        }
    }
    closeRequestedByExit = false;
    timer.Stop();
    Settings& settings = session.ProgramSettings();
    settings.autorun = IsAutoTransferOn();
    // The setting names the file that is open at exit.
    settings.file = show.File();
    if (start.saveSettings)
        start.saveSettings(GetSize());
    Destroy();
}
