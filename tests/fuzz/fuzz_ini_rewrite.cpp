// The INI rewrite followed by reading back: the input is a section name, a
// NUL, a key, a NUL, a value, a NUL and the file's text. After a write that
// reports success, the key reads as the value written whenever the reader
// can hand that value out as written (no blanks or double quotes around it,
// short enough for its line), and every other key of the file reads as it
// did before, unless the value holds a line feed (the caller's text then
// adds lines of its own).

#include "fuzz_input.h"

#include "scenario/file_bytes.h"
#include "scenario/ini_file.h"
#include "scenario/ini_syntax.h"

#include <utility>
#include <vector>

namespace {

constexpr std::size_t HEADER_NAME_BYTES = 507;
constexpr std::size_t KEY_BYTES = 508;
constexpr std::size_t KEY_LINE_BYTES = 509;

bool Has(const std::string& text, char c)
{
    return text.find(c) != std::string::npos;
}

// A section written as "[" + name + "]" that reads back as that name.
bool ReadableSection(const std::string& section)
{
    return section.size() <= HEADER_NAME_BYTES && !Has(section, '\n') && !Has(section, ']');
}

// A key written as key + "=" that reads back as that key.
bool ReadableKey(const std::string& key)
{
    return key.size() <= KEY_BYTES && !Has(key, '\n') && !Has(key, '=') &&
           SkipIniBlanks(key).size() == key.size() &&
           StripTrailingIniBlanks(key).size() == key.size() &&
           (key.empty() || (key.front() != ';' && key.front() != '#' && key.front() != '['));
}

bool ReadableValue(const std::string& key, const std::string& value)
{
    return !Has(value, '\n') && CleanIniValue(value) == value &&
           key.size() + 1 + value.size() <= KEY_LINE_BYTES;
}

// Every section and key of the text's key lines, as a reader meets them.
std::vector<std::pair<std::string, std::string>> KeysOf(std::string_view text)
{
    std::vector<std::pair<std::string, std::string>> keys;
    IniPieceReader reader(text);
    std::string_view piece;
    std::string section;
    bool inSection = false;
    while (reader.Next(&piece)) {
        const std::string_view line = SkipIniBlanks(piece);
        std::string_view name;
        if (EndsIniSection(line)) {
            inSection = ParseIniHeader(line, &name);
            if (inSection)
                section.assign(name);
            continue;
        }
        std::string_view key;
        std::string_view rawValue;
        if (inSection && ParseIniKeyLine(line, &key, &rawValue))
            keys.emplace_back(section, std::string(key));
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    static FuzzFile file;
    std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const std::string section = TakeCString(data);
    const std::string key = TakeCString(data);
    const std::string value = TakeCString(data);
    const std::string before(data);
    const std::string& path = file.Write(before);

    if (IniPutString(section.c_str(), key.c_str(), value.c_str(), path.c_str()) != 1)
        return 0;
    if (!ReadableSection(section) || !ReadableKey(key))
        return 0;

    std::string after;
    FUZZ_CHECK(ReadFileBytes(path, &after) == FileReadResult::Read, "file gone");
    if (ReadableValue(key, value)) {
        std::string read;
        FUZZ_CHECK(FindKeyValue(after, section, key, &read) && read == value,
                   "wrote \"%s\", read \"%s\"", value.c_str(), read.c_str());
    }

    // A line feed in the value would add lines of its own to the file.
    if (Has(value, '\n'))
        return 0;
    for (const auto& [otherSection, otherKey] : KeysOf(before)) {
        if (IniNamesEqual(otherSection, section) && IniNamesEqual(otherKey, key))
            continue;
        std::string was;
        std::string now;
        const bool wasFound = FindKeyValue(before, otherSection, otherKey, &was);
        const bool nowFound = FindKeyValue(after, otherSection, otherKey, &now);
        FUZZ_CHECK(wasFound == nowFound && was == now, "[%s] %s was \"%s\" (%d), is \"%s\" (%d)",
                   otherSection.c_str(), otherKey.c_str(), was.c_str(), wasFound, now.c_str(),
                   nowFound);
    }
    return 0;
}
