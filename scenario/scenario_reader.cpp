#include "scenario/scenario_reader.h"

#include "scenario/file_bytes.h"
#include "scenario/file_monitor.h"
#include "scenario/ini_snapshot.h"
#include "scenario/ini_syntax.h"
#include "scenario/number_text.h"
#include "scenario/range_value.h"
#include "scenario/text_encoding.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

namespace {

using SectionId = IniSnapshot::SectionId;

// A key such as "range12", built in place: a scene has hundreds of them.
class NumberedKey
{
public:
    NumberedKey(std::string_view prefix, int number)
    {
        prefix = prefix.substr(0, sizeof text - DIGITS);
        prefix.copy(text, prefix.size());
        size = static_cast<std::size_t>(
            std::to_chars(text + prefix.size(), text + sizeof text, number).ptr - text);
    }
    operator std::string_view() const { return std::string_view(text, size); }

private:
    static constexpr std::size_t DIGITS = 12;
    char text[32];
    std::size_t size = 0;
};

// The cells' numbers as "%d" gives them, made directly as the cell's bytes:
// formatting through the toolkit costs more than the rest of a row.
Utf8Text DecimalText(int number)
{
    char digits[16];
    const char* const end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return Utf8Text::FromUtf8(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

bool FitsInt(long value)
{
    return value >= INT_MIN && value <= INT_MAX;
}

// Numbers are ASCII; other bytes simply make a value no number.
wxString NumberText(const IniSnapshot& file, SectionId section, std::string_view key)
{
    std::string_view bytes;
    if (!file.Find(section, key, &bytes) || HasHighBytes(bytes))
        return wxString();
    return wxString::FromAscii(bytes.data(), bytes.size());
}

void ReadTimes(const IniSnapshot& file, SectionId section, Scene& scene)
{
    long fade = 0;
    if (ParseWholeNumber(NumberText(file, section, "fade"), &fade))
        scene.fade = static_cast<int>(fade);
    double hold = 0.0;
    if (ParseRealNumber(NumberText(file, section, "hold"), &hold))
        scene.hold = hold;
}

// The number at the start of a part of "columns". A width no column can
// have (negative, or wider than any screen) gives the column its default
// width; a part without a number gives 0.
int ColumnWidth(const std::string& part, int column)
{
    const char* start = part.c_str();
    char* end = nullptr;
    errno = 0;
    const long width = std::strtol(start, &end, 10);
    if (end == start)
        return 0;
    if (errno == ERANGE || width < 0 || width > MAX_COLUMN_WIDTH)
        return DEFAULT_COLUMN_WIDTHS[column];
    return static_cast<int>(width);
}

// "to-column" first, then "columns" width by width: each width is the number
// at the start of the text before the next single space.
void ReadColumns(const IniSnapshot& file, SectionId section, Scene& scene)
{
    if (file.GetLong(section, "to-column", 1) == 0)
        scene.widths[COLUMN_TO] = 0;
    std::string_view columns;
    file.Find(section, "columns", &columns);
    std::string rest(columns);
    for (int column = 0; column < COLUMN_COUNT && !rest.empty(); ++column) {
        const std::size_t space = rest.find(' ');
        scene.widths[column] = ColumnWidth(rest.substr(0, space), column);
        rest = space == std::string::npos ? std::string() : rest.substr(space + 1);
    }
}

Utf8Text DescriptionOf(std::string_view value, bool cutAtLimit)
{
    std::size_t position = std::string_view::npos;
    for (int separator = 0; separator < 3; ++separator) {
        position = value.find(';', position == std::string_view::npos ? 0 : position + 1);
        if (position == std::string_view::npos)
            return Utf8Text();
    }
    // Blanks are ASCII in every encoding the file may use, so they can go
    // before the text is decoded.
    std::string_view description = value.substr(position + 1);
    while (!description.empty() && IsAsciiSpace(description.front()))
        description.remove_prefix(1);
    while (!description.empty() && IsAsciiSpace(description.back()))
        description.remove_suffix(1);
    // ASCII is UTF-8 as it stands.
    if (!HasHighBytes(description))
        return Utf8Text::FromUtf8(description);
    return DecodeCutFileText(description, cutAtLimit);
}

struct Range
{
    RangeValue fields;
    std::string_view value;
    bool cutAtLimit = false;
};

// Ranges are numbered from 1 without gaps; the first missing or unusable
// one ends the scene's rows. The ranges go into a pool kept from scene to
// scene. Returns the number of ranges read.
std::size_t ReadRangeValues(const IniSnapshot& file, SectionId section, std::vector<Range>& pool)
{
    std::size_t count = 0;
    for (int k = 1;; ++k) {
        if (count == pool.size())
            pool.emplace_back();
        Range& range = pool[count];
        if (!file.Find(section, NumberedKey("range", k), &range.value, &range.cutAtLimit))
            break;
        range.fields = ScanRangeValue(range.value);
        if (EndsSceneRows(range.fields))
            break;
        ++count;
    }
    return count;
}

void ReadRanges(const IniSnapshot& file, SectionId section, std::vector<Range>& pool, Scene& scene)
{
    const std::size_t count = ReadRangeValues(file, section, pool);
    // Rows are only built once their number is known: growing a vector of
    // rows would copy every text again and again.
    scene.rows.clear();
    scene.rows.resize(count + 1);
    const Utf8Text colourText = Utf8Text::FromUtf8(" ");
    for (std::size_t r = 0; r < count; ++r) {
        const Range& range = pool[r];
        const RangeValue& fields = range.fields;
        SceneRow& row = scene.rows[r];
        row.cells[COLUMN_FROM] = DecimalText(fields.from);
        if (fields.to > fields.from)
            row.cells[COLUMN_TO] = DecimalText(fields.to);
        row.cells[COLUMN_COLOUR] = colourText;
        row.background = CubeColour(fields.colour);
        if (fields.blink > 0)
            row.cells[COLUMN_BLINK] = DecimalText(fields.blink);
        row.cells[COLUMN_DESCRIPTION] = DescriptionOf(range.value, range.cutAtLimit);
    }
}

void ReadInputs(const IniSnapshot& file, Scenario& scenario)
{
    const SectionId inputs = file.FindSection("Inputs");
    for (int n = 1; n <= INPUT_COUNT; ++n) {
        const long code = file.GetLong(inputs, NumberedKey("input", n), n - 1);
        scenario.inputFunction[n - 1] = FitsInt(code) ? static_cast<int>(code) : n - 1;
    }
}

bool IsComponent(int value)
{
    return value >= 0 && value <= 255;
}

void ReadPalette(const IniSnapshot& file, Scenario& scenario)
{
    const SectionId palette = file.FindSection("Palette");
    std::string_view value;
    for (int n = 1; n <= CUSTOM_COLOUR_COUNT; ++n) {
        if (!file.Find(palette, NumberedKey("colour", n), &value))
            continue;
        // "%d %d %d": a blank of the pattern matches any run of blanks,
        // and so does the start of each number.
        int red = 0;
        int green = 0;
        int blue = 0;
        const char* text = value.data();
        const char* const end = text + value.size();
        // A component is one byte: a larger number is no component, not
        // another one.
        if (ScanInt(text, end, &red) != Scanned::Number ||
            ScanInt(text, end, &green) != Scanned::Number ||
            ScanInt(text, end, &blue) != Scanned::Number || !IsComponent(red) ||
            !IsComponent(green) || !IsComponent(blue))
            continue;
        scenario.customColours[n - 1] =
            Rgb{static_cast<unsigned char>(red), static_cast<unsigned char>(green),
                static_cast<unsigned char>(blue)};
    }
}

ScenarioReadResult JudgeSections(const IniSnapshot& file, bool empty)
{
    static const std::string inputs = FoldIniName("Inputs");
    static const std::string palette = FoldIniName("Palette");
    ScenarioReadResult result;
    bool scenario = empty;
    for (const std::string& name : file.SectionNames()) {
        const int scene = SceneSectionNumber(name);
        if ((scene >= 1 && scene <= MAX_SCENES) || name == inputs || name == palette)
            scenario = true;
        if (scene > MAX_SCENES)
            result.scenesPastLast = true;
    }
    result.outcome = scenario ? ScenarioRead::Read : ScenarioRead::NotScenario;
    return result;
}

void ReadScenario(const IniSnapshot& file, Scenario& scenario)
{
    scenario.scenes.clear();
    scenario.scenes.reserve(MAX_SCENES);
    std::vector<Range> rangePool;
    for (int s = 1; s <= MAX_SCENES; ++s) {
        const SectionId section = file.FindSection(NumberedKey("Scene", s));
        std::string_view name;
        bool nameCut = false;
        file.Find(section, "name", &name, &nameCut);
        if (name.empty() && s > 1)
            continue;
        Scene scene;
        scene.name = name.empty() ? wxString("Scene 1") : DecodeCutFileText(name, nameCut);
        ReadTimes(file, section, scene);
        ReadColumns(file, section, scene);
        ReadRanges(file, section, rangePool, scene);
        scenario.scenes.push_back(std::move(scene));
    }
    ReadInputs(file, scenario);
    ReadPalette(file, scenario);
}

// Reads the file's bytes; otherwise says why in refused.
bool ReadWholeFile(const std::string& path, std::string* text, ScenarioReadResult* refused)
{
    switch (ReadFileBytes(path, text)) {
    case FileReadResult::Read:
        return true;
    case FileReadResult::NotRegular:
        refused->outcome = ScenarioRead::NotRegularFile;
        refused->reason = "not a regular file";
        return false;
    case FileReadResult::CannotOpen:
    case FileReadResult::ReadFailed:
        break;
    }
    const int reason = errno;
    refused->outcome = ScenarioRead::Unreadable;
    refused->reason = std::strerror(reason);
    return false;
}

ScenarioReadResult ReadSnapshot(const IniSnapshot& file, bool empty, Scenario& scenario,
                                ScenarioFindings* findings)
{
    const ScenarioReadResult result = JudgeSections(file, empty);
    if (!result)
        return result;
    ReadScenario(file, scenario);
    if (findings != nullptr) {
        FindingCollector found;
        FindScenarioFindings(file.Text(), found);
        findings->insert(findings->end(), std::make_move_iterator(found.findings.begin()),
                         std::make_move_iterator(found.findings.end()));
    }
    return result;
}

} // namespace

ScenarioReadResult ReadScenarioFile(const std::string& path, Scenario& scenario, std::string* error,
                                    ScenarioFindings* findings)
{
    std::string text;
    ScenarioReadResult refused;
    if (!ReadWholeFile(path, &text, &refused)) {
        if (error)
            *error = refused.reason;
        return refused;
    }
    const bool empty = text.empty();
    const std::size_t digest = FileDigest(text);
    IniSnapshot file;
    file.TakeText(std::move(text));
    ScenarioReadResult result = ReadSnapshot(file, empty, scenario, findings);
    result.emptyFile = empty;
    result.digest = digest;
    return result;
}

ScenarioReadResult ReadScenarioText(std::string_view text, Scenario& scenario,
                                    ScenarioFindings* findings)
{
    IniSnapshot file;
    file.LoadText(text);
    return ReadSnapshot(file, text.empty(), scenario, findings);
}

ScenarioReadResult JudgeScenarioFile(const std::string& path)
{
    std::string text;
    ScenarioReadResult refused;
    if (!ReadWholeFile(path, &text, &refused))
        return refused;
    const bool empty = text.empty();
    IniSnapshot file;
    file.TakeText(std::move(text));
    return JudgeSections(file, empty);
}

ScenarioReadResult CheckScenarioFile(const std::string& path, FindingSink& findings,
                                     std::string* error)
{
    std::string text;
    ScenarioReadResult result;
    if (!ReadWholeFile(path, &text, &result)) {
        if (error)
            *error = result.reason;
        return result;
    }
    const bool isScenario = FindScenarioFindings(text, findings);
    result.emptyFile = text.empty();
    result.outcome = isScenario ? ScenarioRead::Read : ScenarioRead::NotScenario;
    return result;
}
