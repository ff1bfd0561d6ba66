#pragma once

// The character set of the program's text files: written as UTF-8; on
// reading, a text that is valid UTF-8 is UTF-8, anything else is taken as
// Windows-1252, the set the files were written in on Windows, so names and
// descriptions from old files keep their letters.

#include <string>
#include <string_view>
#include <wx/string.h>

bool IsValidUtf8(std::string_view bytes);

wxString DecodeFileText(const std::string& bytes);

// Whether any byte is outside ASCII.
bool HasHighBytes(std::string_view bytes);

std::string EncodeFileText(const wxString& text);

// As DecodeFileText, for a value that may have been cut at a byte limit.
// Where the limit cut it (cutAtLimit), a letter cut in two at the end is
// dropped rather than turning the whole UTF-8 text into Windows-1252
// letters, and so are the blanks that the dropped letter leaves at the end,
// which a reader would not have handed out either. Any other text that is
// not UTF-8 is Windows-1252.
wxString DecodeCutFileText(std::string_view bytes, bool cutAtLimit);
