#include "scenario/file_name.h"

#include <sys/stat.h>

#include <wx/strconv.h>

namespace {

wxMBConvUTF8& ByteCarrier()
{
    static wxMBConvUTF8 conversion(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conversion;
}

// The letter the converter gives for the undecodable byte 0x80; the bytes
// up to 0xFF follow it.
wxUniChar::value_type FirstByteLetter()
{
    static const wxUniChar::value_type first = [] {
        const wxString letter("\x80", ByteCarrier());
        return letter.empty() ? 0 : letter[0].GetValue();
    }();
    return first;
}

bool CarriesBytes(const wxString& name)
{
    const wxUniChar::value_type first = FirstByteLetter();
    if (first == 0)
        return false;
    for (const wxUniChar c : name) {
        // The range holds 128 letters for the bytes 0x80 to 0xFF, so byte 0xE9 is first + 0x69.
        if (c.GetValue() >= first && c.GetValue() <= first + 0x7F)
            return true;
    }
    return false;
}

} // namespace

wxString FileNameFromBytes(const std::string& bytes)
{
    const wxString name(bytes.c_str(), *wxConvFileName);
    if (!name.empty() && FileNameBytes(name) == bytes)
        return name;
    return wxString(bytes.c_str(), ByteCarrier());
}

std::string FileNameBytes(const wxString& name)
{
    const wxCharBuffer bytes = CarriesBytes(name) ? name.mb_str(ByteCarrier()) : name.fn_str();
    if (bytes.data() != nullptr && (bytes.data()[0] != '\0' || name.empty()))
        return bytes.data();
    // A name the locale's encoding cannot express: UTF-8 is what the
    // system's names are in anyway.
    return name.utf8_string();
}

bool FileNameExists(const wxString& name)
{
    struct stat status;
    return !name.empty() && ::stat(FileNameBytes(name).c_str(), &status) == 0;
}

bool RegularFileExists(const wxString& name)
{
    struct stat status;
    return !name.empty() && ::stat(FileNameBytes(name).c_str(), &status) == 0 &&
           S_ISREG(status.st_mode);
}
