#include "scenario/ini_snapshot.h"

#include "scenario/file_bytes.h"
#include "scenario/ini_syntax.h"

bool IniSnapshot::Load(const std::string& path)
{
    std::string text;
    const bool read = ReadFileBytes(path, &text) == FileReadResult::Read;
    LoadText(read ? std::string_view(text) : std::string_view());
    return read;
}

void IniSnapshot::LoadText(std::string_view loaded)
{
    sections.clear();
    sectionIndex.clear();
    text.assign(loaded.data(), loaded.size());

    // Keys go to the first section of each name only; lines under a later
    // section of a known name are never reached by a lookup either.
    KeyValues* current = nullptr;
    IniPieceReader reader(text);
    std::string_view piece;
    std::string_view rawPiece;
    while (reader.Next(&piece, &rawPiece)) {
        const std::string_view line = SkipIniBlanks(piece);
        if (EndsIniSection(line)) {
            current = nullptr;
            std::string_view name;
            if (ParseIniHeader(line, &name) &&
                sectionIndex.emplace(FoldIniName(name), sections.size()).second) {
                sections.emplace_back();
                current = &sections.back();
            }
            continue;
        }
        std::string_view key;
        std::string_view rawValue;
        if (current != nullptr && ParseIniKeyLine(line, &key, &rawValue)) {
            const std::string_view value = CleanIniValue(rawValue);
            current->emplace(
                FoldIniName(key),
                Value{value, IniValueCutAtLimit(piece, rawPiece, reader.LastPieceWasCut(), value)});
        }
    }
}

bool IniSnapshot::GetString(const std::string& section, const std::string& key, std::string* value,
                            bool* cutAtLimit) const
{
    const auto found = sectionIndex.find(FoldIniName(section));
    if (found == sectionIndex.end())
        return false;
    const KeyValues& keys = sections[found->second];
    const auto entry = keys.find(FoldIniName(key));
    if (entry == keys.end())
        return false;
    value->assign(entry->second.text);
    if (cutAtLimit != nullptr)
        *cutAtLimit = entry->second.cutAtLimit;
    return true;
}

std::string IniSnapshot::GetString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) const
{
    std::string value;
    return GetString(section, key, &value) ? value : defaultValue;
}

long IniSnapshot::GetLong(const std::string& section, const std::string& key,
                          long defaultValue) const
{
    std::string value;
    if (!GetString(section, key, &value))
        return defaultValue;
    const std::string_view considered = std::string_view(value).substr(0, INI_LONG_TEXT_BYTES);
    return considered.empty() ? defaultValue : ParseIniLong(considered);
}

std::vector<std::string> IniSnapshot::SectionNames() const
{
    std::vector<std::string> names;
    names.reserve(sectionIndex.size());
    for (const auto& section : sectionIndex)
        names.push_back(section.first);
    return names;
}
