#include "scenario/scenario_reader.h"

#include "scenario/board_values.h"
#include "scenario/file_bytes.h"
#include "scenario/file_monitor.h"
#include "scenario/ini_snapshot.h"
#include "scenario/ini_syntax.h"
#include "scenario/number_text.h"
#include "scenario/text_encoding.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string_view>
#include <vector>

namespace {

constexpr int HIGHEST_COLOUR_INDEX = CUBE_COLOUR_COUNT - 1;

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

// Where the findings of a read go; nothing is collected without a list.
struct FindingTarget
{
    const IniSnapshot& file;
    ScenarioFindings* list;

    void Add(std::size_t line, const std::string& section, const std::string& key,
             std::string what) const
    {
        list->push_back({line, section, key, std::move(what)});
    }
    void AddAtKey(SectionId section, const std::string& sectionName, const std::string& key,
                  std::string what) const
    {
        Add(file.KeyLine(section, key), sectionName, key, std::move(what));
    }
};

// What the boards make of a data byte sent for a value they were not meant
// to get.
std::string BoardsReceive(const char* what, unsigned char byte)
{
    std::string text = std::string(": the boards receive ") + what + std::to_string(byte);
    if (IsBoardCommandByte(byte)) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02x", byte);
        text += std::string(" (") + hex + "), which they take as a command byte";
    }
    return text;
}

std::string Plural(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string FormatNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

void CheckTimes(const FindingTarget& found, SectionId section, const std::string& name)
{
    std::string_view value;
    if (found.file.Find(section, "fade", &value)) {
        long fade = 0;
        if (!ParseWholeNumber(NumberText(found.file, section, "fade"), &fade))
            found.AddAtKey(section, name, "fade", "not a whole number: the fade is 0");
        else if (fade < 0 || fade > MAX_FADE)
            found.AddAtKey(section, name, "fade",
                           "fade " + std::to_string(fade) + " outside 0 to " +
                               std::to_string(MAX_FADE) +
                               BoardsReceive("", static_cast<unsigned char>(
                                                     static_cast<unsigned long>(fade) & 0xFF)));
    }
    if (found.file.Find(section, "hold", &value)) {
        double hold = 0.0;
        if (!ParseRealNumber(NumberText(found.file, section, "hold"), &hold))
            found.AddAtKey(section, name, "hold", "not a number: the hold time is 0");
        else if (hold < 0 || hold > MAX_HOLD)
            found.AddAtKey(section, name, "hold",
                           "hold " + FormatNumber(hold) + " s outside 0 to " +
                               FormatNumber(MAX_HOLD) + " s" +
                               BoardsReceive("the hold byte ", HoldByte(hold)));
    }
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

bool IsAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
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

enum class Scanned
{
    Number,
    NoNumber,
    TooLarge,
};

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One "%d" of sscanf: blanks, an optional sign, decimal digits. A number
// that does not fit an int is reported instead of being wrapped into
// another, valid looking one. The text ends at end: values are views into
// the file's text, not C strings.
Scanned ScanInt(const char*& text, const char* end, int* value)
{
    const char* c = text;
    while (c != end && IsAsciiSpace(*c))
        ++c;
    bool negative = false;
    if (c != end && (*c == '+' || *c == '-')) {
        negative = *c == '-';
        ++c;
    }
    if (c == end || !IsDigit(*c))
        return Scanned::NoNumber;
    // The magnitude; it stops growing once it is past any int.
    constexpr long long LIMIT = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    for (; c != end && IsDigit(*c); ++c) {
        if (magnitude <= LIMIT)
            magnitude = magnitude * 10 + (*c - '0');
    }
    text = c;
    if (magnitude > LIMIT || (!negative && magnitude == LIMIT))
        return Scanned::TooLarge;
    *value = static_cast<int>(negative ? -magnitude : magnitude);
    return Scanned::Number;
}

struct Range
{
    int from = 0;
    int to = 0;
    int colour = 0;
    int blink = 0;
    std::string_view value;
    bool cutAtLimit = false;
    // How many of the four numbers the text gave, and whether one of them
    // did not fit.
    int fields = 0;
    bool tooLarge = false;
};

// The fields of "%d : %d ; %d ; %d" as sscanf reads them (a blank of the
// pattern matches any run of blanks): fields after the point where the text
// stops matching keep their value. False when a number does not fit.
bool ScanRange(std::string_view value, Range& range)
{
    int* const fields[] = {&range.from, &range.to, &range.colour, &range.blink};
    const char separators[] = {':', ';', ';'};
    const char* text = value.data();
    const char* const end = text + value.size();
    for (int field = 0; field < 4; ++field) {
        if (field > 0) {
            while (text != end && IsAsciiSpace(*text))
                ++text;
            if (text == end || *text != separators[field - 1])
                return true;
            ++text;
        }
        const Scanned scanned = ScanInt(text, end, fields[field]);
        if (scanned != Scanned::Number) {
            range.tooLarge = scanned == Scanned::TooLarge;
            return !range.tooLarge;
        }
        range.fields = field + 1;
    }
    return true;
}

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
        range.from = range.to = range.colour = range.blink = range.fields = 0;
        range.tooLarge = false;
        if (!ScanRange(range.value, range) || range.from < 1 || range.to < range.from ||
            range.colour < 0 || range.colour > HIGHEST_COLOUR_INDEX)
            break;
        ++count;
    }
    return count;
}

// The number of a key "range<n>" as the reader builds it; 0 for another key.
int RangeNumberOf(std::string_view key)
{
    constexpr std::string_view prefix = "range";
    if (key.size() <= prefix.size() || key.size() > prefix.size() + 9 ||
        !IniNamesEqual(key.substr(0, prefix.size()), prefix) || key[prefix.size()] == '0')
        return 0;
    int number = 0;
    for (const char c : key.substr(prefix.size())) {
        if (!IsDigit(c))
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

std::string WhyRangeStops(const Range& range)
{
    if (range.tooLarge)
        return "a number does not fit 32 bits";
    if (range.fields == 0)
        return "no range (From:To; colour; blink)";
    if (range.from < 1)
        return "From " + std::to_string(range.from) + " below 1";
    if (range.fields == 1)
        return "no \":To\" after From " + std::to_string(range.from);
    if (range.to < range.from)
        return "To " + std::to_string(range.to) + " below From " + std::to_string(range.from);
    return "colour " + std::to_string(range.colour) + " outside the cube 0 to " +
           std::to_string(HIGHEST_COLOUR_INDEX);
}

std::string BoardsText(long first, long count)
{
    if (count == 0)
        return "no board";
    if (count == 1)
        return "board " + std::to_string(first);
    return "boards " + std::to_string(first) + "-" + std::to_string(first + count - 1);
}

void CheckRange(const FindingTarget& found, std::size_t line, const std::string& name,
                const std::string& key, const Range& range)
{
    if (range.blink > MAX_BLINK)
        found.Add(line, name, key,
                  "blink " + std::to_string(range.blink) + " above " + std::to_string(MAX_BLINK) +
                      BoardsReceive("", static_cast<unsigned char>(range.blink & 0xFF)));
    else if (range.blink < 0)
        found.Add(line, name, key,
                  "blink " + std::to_string(range.blink) + " below 0: the row does not blink");
    const long count = static_cast<long>(range.to) - range.from + 1;
    const SelectedBoards selected = BoardsSelectedFor(range.from, range.to);
    if (selected.first != range.from || selected.count != count)
        found.Add(line, name, key,
                  "the select message cannot carry " + BoardsText(range.from, count) +
                      ": the boards select " + BoardsText(selected.first, selected.count));
}

// The findings about a scene's ranges: values the boards receive otherwise
// than typed, rows past the last saved one, and the range where reading
// stopped with the ranges lost after it.
void CheckRanges(const FindingTarget& found, SectionId section, const std::string& name,
                 const std::vector<Range>& pool, std::size_t count)
{
    std::vector<std::size_t> lines(count);
    for (std::size_t r = 0; r < count; ++r) {
        const std::string key = "range" + std::to_string(r + 1);
        lines[r] = found.file.KeyLine(section, key);
        CheckRange(found, lines[r], name, key, pool[r]);
    }
    if (count > static_cast<std::size_t>(MAX_SAVED_ROWS))
        found.Add(lines[MAX_SAVED_ROWS], name, "range" + std::to_string(MAX_SAVED_ROWS + 1),
                  Plural(count - MAX_SAVED_ROWS, "row", "rows") + " past the " +
                      std::to_string(MAX_SAVED_ROWS) + "th will not be saved");

    const int stop = static_cast<int>(count) + 1;
    std::size_t lost = 0;
    int firstLost = 0;
    std::size_t firstLostLine = 0;
    for (const std::string_view key : found.file.Keys(section)) {
        const int number = RangeNumberOf(key);
        if (number <= stop)
            continue;
        ++lost;
        if (firstLost == 0 || number < firstLost) {
            firstLost = number;
            firstLostLine = found.file.LineOf(key);
        }
    }
    const std::string stopKey = "range" + std::to_string(stop);
    const std::string lostText = Plural(lost, "later range is", "later ranges are") + " not read";
    const std::size_t stopLine = found.file.KeyLine(section, stopKey);
    if (stopLine != 0)
        found.Add(stopLine, name, stopKey,
                  WhyRangeStops(pool[count]) + ": the scene's rows end here" +
                      (lost > 0 ? ", and " + lostText : std::string()));
    else if (lost > 0)
        found.Add(firstLostLine, name, stopKey,
                  "missing: the scene's rows end here, and " + lostText);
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
        SceneRow& row = scene.rows[r];
        row.cells[COLUMN_FROM] = DecimalText(range.from);
        if (range.to > range.from)
            row.cells[COLUMN_TO] = DecimalText(range.to);
        row.cells[COLUMN_COLOUR] = colourText;
        row.background = CubeColour(range.colour);
        if (range.blink > 0)
            row.cells[COLUMN_BLINK] = DecimalText(range.blink);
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

void ReadScenario(const IniSnapshot& file, Scenario& scenario, ScenarioFindings* findings)
{
    const FindingTarget found{file, findings};
    scenario.scenes.clear();
    scenario.scenes.reserve(MAX_SCENES);
    std::vector<Range> rangePool;
    for (int s = 1; s <= MAX_SCENES; ++s) {
        const SectionId section = file.FindSection(NumberedKey("Scene", s));
        std::string_view name;
        bool nameCut = false;
        file.Find(section, "name", &name, &nameCut);
        if (name.empty() && s > 1) {
            if (findings && section != IniSnapshot::NO_SECTION) {
                const std::size_t nameLine = file.KeyLine(section, "name");
                found.Add(nameLine != 0 ? nameLine : file.HeaderLine(section),
                          "Scene" + std::to_string(s), "name", "no name: the scene is not read");
            }
            continue;
        }
        Scene scene;
        scene.name = name.empty() ? wxString("Scene 1") : DecodeCutFileText(name, nameCut);
        ReadTimes(file, section, scene);
        ReadColumns(file, section, scene);
        ReadRanges(file, section, rangePool, scene);
        if (findings && section != IniSnapshot::NO_SECTION) {
            const std::string sectionName = "Scene" + std::to_string(s);
            CheckTimes(found, section, sectionName);
            CheckRanges(found, section, sectionName, rangePool, scene.rows.size() - 1);
        }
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
    ReadScenario(file, scenario, findings);
    if (findings) {
        AddLayoutFindings(file, *findings);
        std::stable_sort(
            findings->begin(), findings->end(),
            [](const ScenarioFinding& a, const ScenarioFinding& b) { return a.line < b.line; });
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
