#pragma once

// Every file dialog of the program goes through here, so that tests can
// answer them without a real dialog.

#include <functional>

#include <wx/string.h>

class wxWindow;

// What the program asked a file dialog for.
struct FileDialogRequest
{
    wxWindow* parent = nullptr;
    wxString title;
    wxString directory;
    wxString fileName;
    wxString wildcard;
    long style = 0;
};

// Shows a file dialog named "filedlg" and returns the chosen full path, or
// an empty text when the user cancelled.
wxString ChooseFilePath(wxWindow* parent, const wxString& title, const wxString& directory,
                        const wxString& fileName, const wxString& wildcard, long style);

// A hook answers every file dialog in place of the real one while it is
// set; an empty hook restores the real dialogs. Returns the previous hook.
using FileDialogHook = std::function<wxString(const FileDialogRequest&)>;
FileDialogHook SetFileDialogHook(FileDialogHook hook);
