#pragma once

// The character set of the program's text files: written as UTF-8; on
// reading, a text that is valid UTF-8 is UTF-8, anything else is taken as
// Windows-1252, the set the files were written in on Windows, so names and
// descriptions from old files keep their letters.

#include <string>
#include <wx/string.h>

bool IsValidUtf8(const std::string& bytes);

wxString DecodeFileText(const std::string& bytes);

std::string EncodeFileText(const wxString& text);
