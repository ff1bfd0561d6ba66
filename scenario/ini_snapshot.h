#pragma once

// A read-only copy of an INI file, read once, that answers lookups exactly
// as IniGetString and IniGetLong would on the same file (first section of a
// name, first key in it, the same line pieces, separators, comments and
// quotes) without scanning the file again for every key.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class IniSnapshot
{
public:
    IniSnapshot() = default;
    // The index points into the snapshot's own copy of the text.
    IniSnapshot(const IniSnapshot&) = delete;
    IniSnapshot& operator=(const IniSnapshot&) = delete;

    // Reads and indexes the file. False when it cannot be read; the snapshot
    // is then empty and every lookup gives its default, as a read of a
    // missing file does.
    bool Load(const std::string& path);

    // Indexes text already in memory.
    void LoadText(std::string_view loaded);

    // The value of key in section; false when the section or key is missing.
    // cutAtLimit, when given, tells whether the piece limit cut the value.
    bool GetString(const std::string& section, const std::string& key, std::string* value,
                   bool* cutAtLimit = nullptr) const;

    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const;

    // As IniGetLong: defaultValue for a missing or empty value, else the
    // number at the start of its first 63 bytes.
    long GetLong(const std::string& section, const std::string& key, long defaultValue) const;

    // The names of the sections, folded (see FoldIniName), each once.
    std::vector<std::string> SectionNames() const;

private:
    // The values are views into text, so that indexing allocates nothing
    // per value.
    struct Value
    {
        std::string_view text;
        bool cutAtLimit = false;
    };
    // Keys by folded name, each the first occurrence in its section.
    using KeyValues = std::unordered_map<std::string, Value>;

    std::string text;
    std::vector<KeyValues> sections;
    // Folded section name to its first section.
    std::unordered_map<std::string, std::size_t> sectionIndex;
};
