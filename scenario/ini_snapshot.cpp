#include "scenario/ini_snapshot.h"

#include "scenario/file_bytes.h"
#include "scenario/ini_syntax.h"

#include <algorithm>

namespace {

// FNV-1a over the name folded as IniNamesEqual compares it, so that equal
// names give equal hashes without a folded copy.
std::size_t KeyHash(std::string_view key)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : key) {
        const char folded = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        hash ^= static_cast<unsigned char>(folded);
        hash *= 1099511628211ULL;
    }
    // The table picks a slot from the low bits alone, and in the product those never depend on
    // higher bits; the shift mixes the high bits in.
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

// Must be a power of two: slots are picked with size - 1 as a mask, and GrowTable only doubles. 64
// slots take 32 keys; the 33rd makes it 128.
constexpr std::size_t FIRST_TABLE_SIZE = 64;

} // namespace

bool IniSnapshot::Load(const std::string& path)
{
    std::string read;
    if (ReadFileBytes(path, &read) != FileReadResult::Read) {
        TakeText(std::string());
        return false;
    }
    TakeText(std::move(read));
    return true;
}

void IniSnapshot::LoadText(std::string_view loaded)
{
    // Copied before the old text is replaced, so loaded may even be a view into Text().
    TakeText(std::string(loaded));
}

void IniSnapshot::TakeText(std::string&& loaded)
{
    text = std::move(loaded);
    Index();
}

void IniSnapshot::Index()
{
    sections.clear();
    sectionIndex.clear();
    indexedSection = NO_SECTION;
    lineEnds.clear();
    lineEndsFound = false;

    // Only the first section of each name is ever looked at; lines under a
    // later section of a known name are never reached by a lookup either.
    SectionId current = NO_SECTION;
    IniPieceReader reader(text);
    std::string_view piece;
    std::string_view rawPiece;
    while (reader.Next(&piece, &rawPiece)) {
        const std::string_view line = SkipIniBlanks(piece);
        if (!EndsIniSection(line))
            continue;
        const std::size_t pieceStart = static_cast<std::size_t>(rawPiece.data() - text.data());
        if (current != NO_SECTION)
            sections[current].end = pieceStart;
        current = NO_SECTION;
        std::string_view name;
        const SectionId next = sections.size();
        if (ParseIniHeader(line, &name) && sectionIndex.emplace(FoldIniName(name), next).second) {
            current = next;
            const std::size_t linesStart = pieceStart + rawPiece.size();
            sections.push_back(SectionLines{linesStart, linesStart});
        }
    }
    if (current != NO_SECTION)
        sections[current].end = text.size();
}

void IniSnapshot::IndexKeys(SectionId section) const
{
    indexedSection = section;
    entries.clear();
    // The table keeps the size the section before needed: sections of a
    // file tend to be alike.
    slots.assign(std::max(FIRST_TABLE_SIZE, slots.size()), 0);
    nextGuess = 0;
    const SectionLines& lines = sections[section];
    // The reader runs on to the end of the text, not of the section: whether
    // the piece limit cut the section's last line depends on what follows.
    IniPieceReader reader(std::string_view(text).substr(lines.begin));
    std::string_view piece;
    std::string_view rawPiece;
    std::size_t offset = lines.begin;
    // begin and end both lie on piece borders of the walk in Index, so the pieces fall here as
    // they did there and offset lands exactly on end.
    while (offset < lines.end && reader.Next(&piece, &rawPiece)) {
        offset += rawPiece.size();
        std::string_view key;
        std::string_view rawValue;
        if (ParseIniKeyLine(SkipIniBlanks(piece), &key, &rawValue)) {
            const std::string_view value = CleanIniValue(rawValue);
            AddKey(key, value,
                   IniValueCutAtLimit(piece, rawPiece, reader.LastPieceWasCut(), value));
        }
    }
}

// Linear probing: a key with hash 130 in 64 slots starts at slot 2 and moves on to 3, 4 and so on
// while slots are taken. The loop needs no other end, as at least half the slots are free.
void IniSnapshot::AddKey(std::string_view key, std::string_view value, bool cutAtLimit) const
{
    // At most half full, so that probes stay short.
    if (2 * (entries.size() + 1) > slots.size())
        GrowTable();
    // The slot is worked out only after GrowTable has run, because the mask changes with the size.
    const std::size_t hash = KeyHash(key);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        if (slots[slot] == 0) {
            entries.push_back(Entry{key, value, hash, cutAtLimit});
            // Pushed first, so the new size is already the entry's index + 1.
            slots[slot] = static_cast<std::uint32_t>(entries.size());
            return;
        }
        const Entry& entry = entries[slots[slot] - 1];
        // The first line of a key is the one every lookup finds.
        if (entry.hash == hash && IniNamesEqual(entry.key, key))
            return;
    }
}

// Only the slots are rebuilt, from the stored hashes. The entries stay where they are and are
// known to differ, so no names need comparing.
void IniSnapshot::GrowTable() const
{
    slots.assign(slots.size() * 2, 0);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        std::size_t slot = entries[index].hash & mask;
        while (slots[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = static_cast<std::uint32_t>(index + 1);
    }
}

IniSnapshot::SectionId IniSnapshot::FindSection(std::string_view name) const
{
    const auto found = sectionIndex.find(FoldIniName(name));
    return found == sectionIndex.end() ? NO_SECTION : found->second;
}

// Goes by the key rather than the value, since a value that was a lone quote is a view that no
// longer points into text.
std::size_t IniSnapshot::KeyLine(SectionId section, std::string_view key) const
{
    std::string_view value;
    if (!Find(section, key, &value))
        return 0;
    // Find leaves nextGuess just past the entry it found.
    return LineOf(entries[nextGuess - 1].key);
}

bool IniSnapshot::Find(SectionId section, std::string_view key, std::string_view* value,
                       bool* cutAtLimit) const
{
    if (section == NO_SECTION)
        return false;
    // Going back and forth between two sections indexes anew at each change, so callers do best to
    // finish one section first.
    if (section != indexedSection)
        IndexKeys(section);
    const auto found = [&](std::size_t index) {
        const Entry& entry = entries[index];
        *value = entry.value;
        if (cutAtLimit != nullptr)
            *cutAtLimit = entry.cutAtLimit;
        nextGuess = index + 1;
        return true;
    };
    // Keys a, b, c asked for in file order are all found here, without a hash or a probe.
    if (nextGuess < entries.size() && IniNamesEqual(entries[nextGuess].key, key))
        return found(nextGuess);
    const std::size_t hash = KeyHash(key);
    const std::size_t mask = slots.size() - 1;
    // Entries are never removed singly, so the first free slot proves that the key is missing. A
    // miss leaves nextGuess alone, and an absent optional key does not disturb the run of guesses.
    for (std::size_t slot = hash & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
        const std::size_t index = slots[slot] - 1;
        const Entry& entry = entries[index];
        if (entry.hash == hash && IniNamesEqual(entry.key, key))
            return found(index);
    }
    return false;
}

bool IniSnapshot::GetString(std::string_view section, std::string_view key, std::string* value,
                            bool* cutAtLimit) const
{
    std::string_view found;
    if (!Find(FindSection(section), key, &found, cutAtLimit))
        return false;
    value->assign(found);
    return true;
}

std::string IniSnapshot::GetString(std::string_view section, std::string_view key,
                                   const std::string& defaultValue) const
{
    std::string value;
    // A key with an empty value counts as found and gives an empty string, not the default;
    // GetLong differs in this.
    return GetString(section, key, &value) ? value : defaultValue;
}

long IniSnapshot::GetLong(SectionId section, std::string_view key, long defaultValue) const
{
    std::string_view value;
    if (!Find(section, key, &value))
        return defaultValue;
    const std::string_view considered = value.substr(0, INI_LONG_TEXT_BYTES);
    // A value without digits, such as "abc", gives 0 rather than the default.
    return considered.empty() ? defaultValue : ParseIniLong(considered);
}

long IniSnapshot::GetLong(std::string_view section, std::string_view key, long defaultValue) const
{
    return GetLong(FindSection(section), key, defaultValue);
}

// The names come in the order of the hash map, not of the file.
std::vector<std::string> IniSnapshot::SectionNames() const
{
    std::vector<std::string> names;
    names.reserve(sectionIndex.size());
    for (const auto& section : sectionIndex)
        names.push_back(section.first);
    return names;
}

std::size_t IniSnapshot::LineAtOffset(std::size_t offset) const
{
    if (!lineEndsFound) {
        for (std::size_t at = text.find('\n'); at != std::string::npos;
             at = text.find('\n', at + 1))
            lineEnds.push_back(at);
        lineEndsFound = true;
    }
    return 1 + static_cast<std::size_t>(std::lower_bound(lineEnds.begin(), lineEnds.end(), offset) -
                                        lineEnds.begin());
}

// within must point into text; the offset is a plain pointer difference.
std::size_t IniSnapshot::LineOf(std::string_view within) const
{
    return LineAtOffset(static_cast<std::size_t>(within.data() - text.data()));
}
