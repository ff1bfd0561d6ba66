#pragma once

// Where the program keeps and finds its files, the same for every front end.
#include <wx/string.h>

// Directory of the running executable.
wxString ExecutableDirectory();

// Where the tips file and the user guide are looked for: a "doc" directory
// beside the executable's directory, inside it, or where the install target
// puts it; else the executable's directory itself.
wxString FindDocumentationDirectory(const wxString& executableDirectory);

// Per-user directory for lumidrop.ini, following the XDG layout.
wxString UserDataDirectory();

// The settings file of the user: lumidrop.ini in UserDataDirectory.
wxString UserSettingsPath();

// Per-user directory for recovery copies of unsaved shows: lumidrop under
// $XDG_STATE_HOME, or under ~/.local/state when that is unset or empty.
wxString RecoveryDirectory();

// Creates a missing directory, with missing parents; false when that fails.
bool EnsureDirectory(const wxString& directory);
