/*
 * Walks the file's text once, from top to bottom, and reports headers and key lines that have no
 * effect on the scenario. A header line sets the state by which the key lines below it are judged:
 * the section's kind, its label and whether its keys count. Two maps remember where a folded name
 * was first seen, one for sections over the whole file and one for keys within the current
 * section. A fault that covers a whole section gives one finding at its header, and its keys then
 * stay silent.
 */
#include "scenario/scenario_findings.h"

#include "scenario/ini_snapshot.h"
#include "scenario/ini_syntax.h"
#include "scenario/scenario_model.h"

#include <climits>
#include <string_view>
#include <unordered_map>

namespace {

enum class SectionKind
{
    Ignored,
    Scene,
    Inputs,
    Palette,
    PastLastScene,
};

// Expects a name already folded, since it is compared with folded constants.
SectionKind KindOf(const std::string& folded)
{
    static const std::string inputs = FoldIniName("Inputs");
    static const std::string palette = FoldIniName("Palette");
    if (folded == inputs)
        return SectionKind::Inputs;
    if (folded == palette)
        return SectionKind::Palette;
    // "Scene65" gives 65 and is past the last scene, while "Scene07" and "Scenery" give 0 and end
    // up as Ignored.
    const int scene = SceneSectionNumber(folded);
    if (scene > MAX_SCENES)
        return SectionKind::PastLastScene;
    return scene >= 1 ? SectionKind::Scene : SectionKind::Ignored;
}

// A key "prefix<n>" as the reader builds it: n from first to last, written
// without a leading zero.
bool IsNumberedKey(const std::string& folded, std::string_view prefix, int first, int last)
{
    if (folded.size() <= prefix.size() || folded.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string digits = folded.substr(prefix.size());
    // At most nine digits, so that the number fits an int and stoi cannot throw.
    if (digits.front() == '0' || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int number = std::stoi(digits);
    return number >= first && number <= last;
}

// The literals are compared with the folded key as they stand, so they have to be written in
// folded form.
bool IsReadKey(SectionKind kind, const std::string& folded)
{
    switch (kind) {
    case SectionKind::Scene:
        // Ranges have no upper limit here because rows past the saved maximum are still read;
        // ranges lost after a gap are reported by the reader's own check.
        return folded == "name" || folded == "fade" || folded == "hold" || folded == "to-column" ||
               folded == "columns" || IsNumberedKey(folded, "range", 1, INT_MAX);
    case SectionKind::Inputs:
        return IsNumberedKey(folded, "input", 1, INPUT_COUNT);
    case SectionKind::Palette:
        return IsNumberedKey(folded, "colour", 1, CUSTOM_COLOUR_COUNT);
    default:
        return false;
    }
}

// The section's name as findings give it: the reader's spelling for the
// sections it reads.
std::string SectionLabel(SectionKind kind, const std::string& folded, std::string_view written)
{
    switch (kind) {
    case SectionKind::Scene:
        return "Scene" + std::to_string(SceneSectionNumber(folded));
    case SectionKind::Inputs:
        return "Inputs";
    case SectionKind::Palette:
        return "Palette";
    default:
        return std::string(written);
    }
}

} // namespace

int SceneSectionNumber(const std::string& foldedName)
{
    static const std::string prefix = FoldIniName("Scene");
    if (foldedName.size() <= prefix.size() || foldedName.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const std::string digits = foldedName.substr(prefix.size());
    if (digits.front() == '0' || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    // Without a leading zero, five digits mean at least 10000, far past the last scene, so
    // "Scene12345" needs no conversion that could overflow.
    return digits.size() > 4 ? INT_MAX : std::stoi(digits);
}

void AddLayoutFindings(const IniSnapshot& file, ScenarioFindings& findings)
{
    const std::string_view text = file.Text();
    // Folded section name to the line of its first header.
    std::unordered_map<std::string, std::size_t> sectionLines;
    // Folded key to the line of its first key line, in the section now read.
    std::unordered_map<std::string, std::size_t> keyLines;
    // Key lines under a second header of a name, or of a section past the
    // last scene, are part of a finding about that section already.
    bool keysCount = true;
    SectionKind kind = SectionKind::Ignored;
    std::string section;
    bool outside = true;

    IniPieceReader reader(text);
    std::string_view piece;
    std::string_view rawPiece;
    while (reader.Next(&piece, &rawPiece)) {
        const std::size_t line = file.LineOf(rawPiece);
        const std::string_view content = SkipIniBlanks(piece);
        if (EndsIniSection(content)) {
            // Set before the header is parsed: a broken header also ends the part outside any
            // section, and its one finding speaks for the lines after it.
            outside = false;
            // The same key in two sections is no duplicate.
            keyLines.clear();
            std::string_view name;
            if (!ParseIniHeader(content, &name)) {
                // A "[" line without "]" ends a section and starts none.
                keysCount = false;
                findings.push_back(
                    {line, std::string(), std::string(),
                     "section header without \"]\": the lines after it are ignored"});
                continue;
            }
            const std::string folded = FoldIniName(name);
            kind = KindOf(folded);
            section = SectionLabel(kind, folded, name);
            const auto first = sectionLines.emplace(folded, line);
            keysCount = first.second && kind != SectionKind::PastLastScene;
            // Tested before the kind, so a second [Scene70] is reported as a duplicate and not
            // again as past the last scene.
            if (!first.second)
                findings.push_back({line, section, std::string(),
                                    "duplicate section: the one at line " +
                                        std::to_string(first.first->second) +
                                        " is read, this one is ignored"});
            else if (kind == SectionKind::PastLastScene)
                findings.push_back(
                    {line, section, std::string(), "scenes past the 64th are not read"});
            else if (kind == SectionKind::Ignored)
                findings.push_back({line, section, std::string(), "section the program ignores"});
            continue;
        }
        std::string_view key;
        std::string_view rawValue;
        if (!ParseIniKeyLine(content, &key, &rawValue))
            continue;
        // Has to come before the next test: kind is still Ignored up to the first header, so these
        // keys would be skipped without a finding.
        if (outside) {
            findings.push_back(
                {line, std::string(), std::string(key), "outside any section: ignored"});
            continue;
        }
        if (!keysCount || kind == SectionKind::Ignored)
            continue;
        const std::string folded = FoldIniName(key);
        // Recorded before the key is known to be read, so an unknown key written twice is reported
        // as ignored first and as a duplicate after that.
        const auto first = keyLines.emplace(folded, line);
        if (!first.second)
            findings.push_back({line, section, std::string(key),
                                "duplicate key: the one at line " +
                                    std::to_string(first.first->second) +
                                    " is read, this one is ignored"});
        else if (!IsReadKey(kind, folded))
            findings.push_back({line, section, std::string(key), "key the program ignores"});
    }
}
