/*
 * Works out the program's directories from the executable's path, the toolkit's standard paths and
 * the environment. The functions that return paths create nothing, so a caller about to write
 * calls EnsureDirectory first.
 */
#include "session/program_directories.h"

#include "scenario/file_name.h"

#include <cstdlib>

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

wxString ExecutableDirectory()
{
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
}

wxString FindDocumentationDirectory(const wxString& executableDirectory)
{
    // For /opt/app/bin this is /opt/app. The first candidate that exists wins, so their order is
    // their priority.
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
    // The layout is set on the shared wxStandardPaths object, so it also holds for later users of
    // it; it must come before GetUserConfigDir, whose answer depends on it.
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    return paths.GetUserConfigDir() + "/lumidrop";
}

wxString UserSettingsPath()
{
    return UserDataDirectory() + "/lumidrop.ini";
}

wxString RecoveryDirectory()
{
    // The variables' bytes, as a file name is read from the system.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && *state != '\0')
        return FileNameFromBytes(state) + "/lumidrop";
    // An empty HOME counts as unset too; otherwise the path would start at the root.
    const char* home = std::getenv("HOME");
    const wxString homeDirectory =
        home != nullptr && *home != '\0' ? FileNameFromBytes(home) : wxGetHomeDir();
    return homeDirectory + "/.local/state/lumidrop";
}

bool EnsureDirectory(const wxString& directory)
{
    if (wxFileName::DirExists(directory))
        return true;
    // A fresh account may not have ~/.config yet; without it the settings
    // could never be stored.
    return wxFileName::Mkdir(directory, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
}
