// INI lookup on arbitrary bytes: the input is a section name, a NUL, a key,
// a NUL and the file's text. The per-call lookup (IniGetString, IniGetLong),
// the read-once snapshot and the shared FindKeyValue must give the same
// answers, within their buffer sizes, and decoding a value must not fail.

#include "fuzz_input.h"

#include "scenario/ini_file.h"
#include "scenario/ini_snapshot.h"
#include "scenario/ini_syntax.h"
#include "scenario/text_encoding.h"

namespace {

const char DEFAULT_TEXT[] = "\x01<default>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static FuzzFile file;
    std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const std::string section = TakeCString(data);
    const std::string key = TakeCString(data);
    const std::string& path = file.Write(data);

    IniSnapshot snapshot;
    snapshot.LoadText(data);
    std::string snapshotValue;
    bool snapshotCut = false;
    const bool found = snapshot.GetString(section, key, &snapshotValue, &snapshotCut);

    std::string direct;
    bool directCut = false;
    const bool directFound = FindKeyValue(data, section, key, &direct, &directCut);
    FUZZ_CHECK(directFound == found, "found %d by FindKeyValue, %d by the snapshot", directFound,
               found);
    FUZZ_CHECK(!found || (direct == snapshotValue && directCut == snapshotCut),
               "values differ: \"%s\" and \"%s\"", direct.c_str(), snapshotValue.c_str());
    // No value is longer than a piece can hold after its key and separator.
    FUZZ_CHECK(!found || snapshotValue.size() <= INI_PIECE_BYTES - 1, "value of %zu bytes",
               snapshotValue.size());

    const std::string expected = found ? snapshotValue : DEFAULT_TEXT;
    for (const int bufferSize : {512, 8, 1}) {
        char buffer[512];
        bool cut = false;
        const int length = IniGetString(section.c_str(), key.c_str(), DEFAULT_TEXT, buffer,
                                        bufferSize, path.c_str(), &cut);
        const std::string wanted = expected.substr(0, static_cast<std::size_t>(bufferSize) - 1);
        FUZZ_CHECK(length == static_cast<int>(wanted.size()) && buffer[length] == '\0' &&
                       std::string(buffer, static_cast<std::size_t>(length)) == wanted,
                   "IniGetString with a buffer of %d gave %d bytes", bufferSize, length);
        if (bufferSize == 512)
            FUZZ_CHECK(cut == (found && snapshotCut), "cut %d", cut);
        (void)DecodeCutFileText(std::string_view(buffer, static_cast<std::size_t>(length)), cut);
    }

    const long fromFile = IniGetLong(section.c_str(), key.c_str(), -42, path.c_str());
    const long fromSnapshot = snapshot.GetLong(section, key, -42);
    FUZZ_CHECK(fromFile == fromSnapshot, "IniGetLong %ld, snapshot %ld", fromFile, fromSnapshot);
    return 0;
}
