#include "session/program_directories.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

wxString ExecutableDirectory()
{
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
}

wxString FindDocumentationDirectory(const wxString& executableDirectory)
{
    const wxString parent = executableDirectory.BeforeLast('/');
    const wxString candidates[] = {
        parent + "/doc",
        executableDirectory + "/doc",
        parent + "/share/lumidrop/doc",
    };
    for (const wxString& candidate : candidates) {
        if (wxFileName::DirExists(candidate))
            return candidate;
    }
    return executableDirectory;
}

wxString UserDataDirectory()
{
    wxStandardPaths& paths = wxStandardPaths::Get();
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    return paths.GetUserConfigDir() + "/lumidrop";
}

wxString UserSettingsPath()
{
    return UserDataDirectory() + "/lumidrop.ini";
}

wxString RecoveryDirectory()
{
    wxString state;
    if (!wxGetEnv("XDG_STATE_HOME", &state) || state.empty())
        state = wxGetHomeDir() + "/.local/state";
    return state + "/lumidrop";
}

bool EnsureDirectory(const wxString& directory)
{
    if (wxFileName::DirExists(directory))
        return true;
    // A fresh account may not have ~/.config yet; without it the settings
    // could never be stored.
    return wxFileName::Mkdir(directory, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
}
