#include "scenario/ini_file_object.h"

#include <wx/filefn.h>

#include "scenario/file_name.h"
#include "scenario/ini_file.h"
#include "scenario/text_encoding.h"

namespace {

// Size of the buffer a string read uses.
constexpr int READ_BUFFER_BYTES = 512;

} // namespace

IniFile::IniFile(const wxString& fileName, const wxString& directory)
{
    if (fileName.Find('/') != wxNOT_FOUND) {
        path = fileName;
    } else {
        path = directory.empty() ? wxGetCwd() : directory;
        if (!path.EndsWith("/"))
            path += '/';
        path += fileName;
    }
    pathBytes = FileNameBytes(path);
}

wxString IniFile::ReadString(const wxString& section, const wxString& key,
                             const wxString& defaultValue) const
{
    char buffer[READ_BUFFER_BYTES];
    bool cut = false;
    // The temporaries behind the c_str() pointers live until the end of the full expression, so
    // the pointers stay valid throughout the call.
    const int length = IniGetString(EncodeFileText(section).c_str(), EncodeFileText(key).c_str(),
                                    EncodeFileText(defaultValue).c_str(), buffer, sizeof buffer,
                                    pathBytes.c_str(), &cut);
    // The length excludes the terminator, and cut tells the decoder that the text may end inside a
    // letter.
    return DecodeCutFileText(std::string_view(buffer, static_cast<std::size_t>(length)), cut);
}

long IniFile::ReadLong(const wxString& section, const wxString& key, long defaultValue) const
{
    return IniGetLong(EncodeFileText(section).c_str(), EncodeFileText(key).c_str(), defaultValue,
                      pathBytes.c_str());
}

bool IniFile::WriteString(const wxString& section, const wxString& key, const wxString& value)
{
    return IniPutString(EncodeFileText(section).c_str(), EncodeFileText(key).c_str(),
                        EncodeFileText(value).c_str(), pathBytes.c_str()) == 1;
}

bool IniFile::WriteLong(const wxString& section, const wxString& key, long value)
{
    return IniPutLong(EncodeFileText(section).c_str(), EncodeFileText(key).c_str(), value,
                      pathBytes.c_str()) == 1;
}
