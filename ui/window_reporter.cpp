/*
 * Passes the core's reports on to the main window's status bar, cursor and message boxes.
 */
#include "ui/window_reporter.h"

#include "ui/main_frame.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

void WindowReporter::Status(const wxString& text)
{
    frame.SetStatusText(text, 0);
}

void WindowReporter::Busy(bool busy)
{
    // Busy cursor calls nest in wxWidgets, so each Busy(true) needs its own Busy(false).
    if (busy)
        wxBeginBusyCursor();
    else
        wxEndBusyCursor();
}

void WindowReporter::Message(const wxString& message, const wxString& caption, Severity severity)
{
    // A severity other than ERROR or WARNING gets the information icon.
    const long icon = severity == Severity::ERROR     ? wxICON_ERROR
                      : severity == Severity::WARNING ? wxICON_WARNING
                                                      : wxICON_INFORMATION;
    frame.ShowMessage(message, caption, icon);
}

bool WindowReporter::Ask(const wxString& question, const wxString& caption)
{
    // An answer other than Yes counts as no.
    return wxMessageBox(question, caption, wxYES_NO | wxICON_QUESTION, &frame) == wxYES;
}
