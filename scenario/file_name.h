#pragma once

// File names as the file system has them: bytes. A name that is not valid
// in the locale's encoding (caf\xe9.cfg under UTF-8) still names a file; its
// invalid bytes are carried in the text as private-use letters and given
// back as the same bytes.

#include <string>

#include <wx/string.h>

wxString FileNameFromBytes(const std::string& bytes);
std::string FileNameBytes(const wxString& name);
