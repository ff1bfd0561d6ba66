#include "ui/file_dialog.h"

#include <utility>

#include <wx/filedlg.h>
#include <wx/filename.h>

namespace {

FileDialogHook& ActiveHook()
{
    static FileDialogHook hook;
    return hook;
}

} // namespace

wxString ChooseFilePath(wxWindow* parent, const wxString& title, const wxString& directory,
                        const wxString& fileName, const wxString& wildcard, long style)
{
    if (const FileDialogHook& hook = ActiveHook())
        return hook(FileDialogRequest{parent, title, directory, fileName, wildcard, style});

    wxFileDialog dialog(parent, title, directory, fileName, wildcard, style, wxDefaultPosition,
                        wxDefaultSize, "filedlg");
    // GTK's dialog does not take the name from its constructor.
    dialog.SetName("filedlg");
    if (dialog.ShowModal() != wxID_OK)
        return wxString();
    // GTK leaves the path empty when the dialog was answered without its
    // own event loop running; directory and name are still right.
    wxString path = dialog.GetPath();
    if (path.empty() && !dialog.GetFilename().empty())
        path = wxFileName(dialog.GetDirectory(), dialog.GetFilename()).GetFullPath();
    return path;
}

FileDialogHook SetFileDialogHook(FileDialogHook hook)
{
    return std::exchange(ActiveHook(), std::move(hook));
}
