#pragma once

// File names as the file system has them: bytes. A name that is not valid
// in the locale's encoding (caf\xe9.cfg under UTF-8) still names a file; its
// invalid bytes are carried in the text as private-use letters and given
// back as the same bytes. This is the one conversion between a file's name
// and the program's text: every name that goes to the system or comes from
// it (the command line, the dialogs, the settings, the recovery records, the
// tool's arguments) goes through here.

#include <string>

#include <wx/string.h>

wxString FileNameFromBytes(const std::string& bytes);
std::string FileNameBytes(const wxString& name);

// Something (a file, a folder, ...) is at the name.
bool FileNameExists(const wxString& name);
// A regular file (or a link to one) is at the name.
bool RegularFileExists(const wxString& name);
