#pragma once

// One INI file addressed by its full path, with the reads and writes of
// ini_file.h on the toolkit's strings. Texts go to the file as UTF-8 and
// come back through DecodeFileText, so files from Windows still read right.

#include <string>
#include <wx/string.h>

class IniFile
{
public:
    // A file name without "/" is placed in directory, or in the current
    // working directory when directory is empty, with exactly one "/"
    // between them; any other file name is the path as it is.
    IniFile(const wxString& fileName, const wxString& directory);

    const wxString& GetPath() const { return path; }

    // At most 511 bytes of the value are read.
    wxString ReadString(const wxString& section, const wxString& key,
                        const wxString& defaultValue) const;
    long ReadLong(const wxString& section, const wxString& key, long defaultValue) const;

    bool WriteString(const wxString& section, const wxString& key, const wxString& value);
    bool WriteLong(const wxString& section, const wxString& key, long value);

private:
    wxString path;
    std::string pathBytes; // as the file system spells it
};
