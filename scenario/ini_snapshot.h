#pragma once

// A read-only copy of an INI file, read once, that answers lookups exactly
// as IniGetString and IniGetLong would on the same file (first section of a
// name, first key in it, the same line pieces, separators, comments and
// quotes) without scanning the file again for every key.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class IniSnapshot
{
public:
    // A section found once, for many lookups in it.
    using SectionId = std::size_t;
    static constexpr SectionId NO_SECTION = static_cast<SectionId>(-1);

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
    // The same, taking the text over instead of copying it.
    void TakeText(std::string&& loaded);

    // The first section named name, or NO_SECTION.
    SectionId FindSection(std::string_view name) const;

    // The value of key in a section found before, as a view into the
    // snapshot's text that lives as long as the snapshot holds that text.
    // False when the section or the key is missing. cutAtLimit, when given,
    // tells whether the piece limit cut the value.
    bool Find(SectionId section, std::string_view key, std::string_view* value,
              bool* cutAtLimit = nullptr) const;

    // The line (from 1) of the key line a lookup of key finds; 0 when
    // there is none.
    std::size_t KeyLine(SectionId section, std::string_view key) const;

    // The value of key in section; false when the section or key is missing.
    bool GetString(std::string_view section, std::string_view key, std::string* value,
                   bool* cutAtLimit = nullptr) const;

    std::string GetString(std::string_view section, std::string_view key,
                          const std::string& defaultValue) const;

    // As IniGetLong: defaultValue for a missing or empty value, else the
    // number at the start of its first 63 bytes.
    long GetLong(SectionId section, std::string_view key, long defaultValue) const;
    long GetLong(std::string_view section, std::string_view key, long defaultValue) const;

    // The names of the sections, folded (see FoldIniName), each once.
    std::vector<std::string> SectionNames() const;

    // The text the snapshot holds.
    std::string_view Text() const { return text; }

    // The line (from 1) that holds the first byte of a view into Text().
    std::size_t LineOf(std::string_view within) const;

private:
    void Index();
    // Makes section the one whose keys are indexed.
    void IndexKeys(SectionId section) const;
    void AddKey(std::string_view key, std::string_view value, bool cutAtLimit) const;
    void GrowTable() const;

    // Where the lines of a section lie in text: from the line after its
    // header to the line that ends it.
    struct SectionLines
    {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    // One key line of the indexed section, its texts views into text.
    struct Entry
    {
        std::string_view key;
        std::string_view value;
        std::size_t hash = 0;
        bool cutAtLimit = false;
    };

    std::size_t LineAtOffset(std::size_t offset) const;

    std::string text;
    std::vector<SectionLines> sections;
    // Where each line feed lies, found when a line number is first asked
    // for: only a check of the settings needs them.
    mutable std::vector<std::size_t> lineEnds;
    mutable bool lineEndsFound = false;
    // Folded section name to its first section.
    std::unordered_map<std::string, SectionId> sectionIndex;

    // The keys of one section at a time, indexed when that section is first
    // asked for: a large scenario has tens of thousands of keys but is read
    // section by section, and an index of all of them at once would take
    // more memory and time than the rest of the reading. The first line of
    // each key only, in a flat table (open addressing into entries). Lookups
    // change only this cache, so a snapshot is for one thread at a time.
    mutable SectionId indexedSection = NO_SECTION;
    mutable std::vector<Entry> entries;
    mutable std::vector<std::uint32_t> slots; // entry index + 1; 0 for a free slot
    // The entry found last. Keys are mostly asked for in the order they are
    // written, so the next entry is tried before the table; since entries
    // hold only the first line of each key, either way finds the same.
    mutable std::size_t nextGuess = 0;
};
