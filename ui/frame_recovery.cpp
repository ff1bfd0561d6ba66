// Recovery copies of unsaved changes, offered at start.
#include "ui/main_frame.h"

#include "scenario/file_name.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

namespace {

wxString FileSystemText(const std::string& path)
{
    return FileNameFromBytes(path);
}

// "21:04" for a copy of today, with the date for an older one.
wxString CopyTime(std::time_t time)
{
    const wxDateTime made(static_cast<time_t>(time));
    if (made.IsSameDate(wxDateTime::Now()))
        return made.Format("%H:%M");
    return made.Format("%Y-%m-%d %H:%M");
}

} // namespace

void LumidropFrame::OfferRecovery()
{
    for (const RecoveryCopy& copy : session.Recovery()->Store().Offered()) {
        const wxString showName = copy.showPath.empty()
                                      ? wxString("an untitled scenario")
                                      : wxFileName(FileSystemText(copy.showPath)).GetFullName();
        const int answer =
            wxMessageBox(wxString::Format("Recover the unsaved changes of %s from %s?", showName,
                                          CopyTime(copy.time)),
                         "Recover unsaved changes", wxYES_NO | wxICON_QUESTION, this);
        if (answer == wxYES) {
            // One show is open at a time: the other copies stay for the next
            // start.
            if (RecoverShow(copy))
                return;
        } else {
            session.Recovery()->Store().Remove(copy);
        }
        // The window is to close: the other copies wait for the next start.
        if (CloseRequestedDuringGreeting())
            return;
    }
}

bool LumidropFrame::RecoverShow(const RecoveryCopy& copy)
{
    StopRun();
    if (!LoadScenario(FileSystemText(copy.copyPath))) {
        // Set aside, so that the next start does not ask about it again.
        session.Recovery()->Store().SetAside(copy);
        ShowMessage(wxString::Format(
                        "The recovery copy\n%s\ncannot be read. It was set aside as\n%s",
                        FileSystemText(copy.copyPath), FileSystemText(copy.copyPath + ".broken")),
                    "Error", wxICON_ERROR);
        return false;
    }
    // The copy stands for its show: the show keeps its own name (or none),
    // and saving writes the show's file, never the copy.
    const wxString showPath = FileSystemText(copy.showPath);
    show.StartUntitled();
    if (!showPath.empty()) {
        show.SetFile(showPath);
        if (RegularFileExists(showPath))
            show.monitor.Watch(showPath);
    }
    ClearUndoHistory();
    UpdateTitle();
    SetModified(true);
    session.Recovery()->Adopt(copy);
    SetStatusText("Recovered unsaved changes", 0);
    AutoTransmit(-1);
    return true;
}

void LumidropFrame::KeepRecoveryCopy()
{
    session.Recovery()->Keep(reporter);
}
