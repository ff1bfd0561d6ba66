#include "scenario/scenario_findings.h"

#include "scenario/board_values.h"
#include "scenario/ini_snapshot.h"
#include "scenario/ini_syntax.h"
#include "scenario/number_text.h"
#include "scenario/range_value.h"
#include "scenario/scenario_model.h"
#include "scenario/text_encoding.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <climits>
#include <cstdint>
#include <cstdio>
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

char FoldByte(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The number of a key "prefix<n>" as the reader builds it (n without a
// leading zero, at most nine digits), compared without regard to case; 0
// for any other key.
int NumberedKey(std::string_view key, std::string_view prefix)
{
    if (key.size() <= prefix.size() || key.size() > prefix.size() + 9 ||
        !IniNamesEqual(key.substr(0, prefix.size()), prefix) || key[prefix.size()] == '0')
        return 0;
    int number = 0;
    for (const char c : key.substr(prefix.size())) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

bool KeyIs(std::string_view key, std::string_view name)
{
    return IniNamesEqual(key, name);
}

// range: n of a key "range<n>", as the pass found it.
bool IsReadKey(SectionKind kind, std::string_view key, int range)
{
    switch (kind) {
    case SectionKind::Scene:
        return range >= 1 || KeyIs(key, "name") || KeyIs(key, "fade") || KeyIs(key, "hold") ||
               KeyIs(key, "to-column") || KeyIs(key, "columns");
    case SectionKind::Inputs: {
        const int input = NumberedKey(key, "input");
        return input >= 1 && input <= INPUT_COUNT;
    }
    case SectionKind::Palette: {
        const int colour = NumberedKey(key, "colour");
        return colour >= 1 && colour <= CUSTOM_COLOUR_COUNT;
    }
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

// The line of the first key line of each name in one section, without a
// copy of any name: an open-addressing table of views into the file's
// text, hashed as the names compare (the case of A to Z aside).
class FirstKeyLines
{
public:
    // The line of the first key line of this name; `line` itself when this
    // is the first.
    std::size_t FirstLine(std::string_view key, std::size_t line)
    {
        if (2 * (used + 1) > slots.size())
            Grow();
        const std::size_t hash = Hash(key);
        for (std::size_t slot = hash & (slots.size() - 1);;
             slot = (slot + 1) & (slots.size() - 1)) {
            Slot& entry = slots[slot];
            if (entry.line == 0) {
                entry = {key, hash, line};
                ++used;
                return line;
            }
            if (entry.hash == hash && IniNamesEqual(entry.key, key))
                return entry.line;
        }
    }

    void Clear()
    {
        if (used > 0)
            std::fill(slots.begin(), slots.end(), Slot{});
        used = 0;
    }

private:
    struct Slot
    {
        std::string_view key;
        std::size_t hash = 0;
        std::size_t line = 0; // 0: free
    };

    static std::size_t Hash(std::string_view key)
    {
        std::uint64_t hash = 14695981039346656037ULL;
        for (const char c : key) {
            hash ^= static_cast<unsigned char>(FoldByte(c));
            hash *= 1099511628211ULL;
        }
        return static_cast<std::size_t>(hash ^ (hash >> 29));
    }

    void Grow()
    {
        std::vector<Slot> old(std::max<std::size_t>(64, slots.size() * 2));
        old.swap(slots);
        for (const Slot& entry : old) {
            if (entry.line == 0)
                continue;
            std::size_t slot = entry.hash & (slots.size() - 1);
            while (slots[slot].line != 0)
                slot = (slot + 1) & (slots.size() - 1);
            slots[slot] = entry;
        }
    }

    std::vector<Slot> slots;
    std::size_t used = 0;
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

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsWholeNumber(std::string_view text)
{
    return ParseWholeNumberInUtf8(text, nullptr);
}

void AppendNumber(std::string& text, long number)
{
    char digits[24];
    const char* const end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(digits, static_cast<std::size_t>(end - digits));
}

// "board 5", "boards 1-4", "no board", appended to text.
void AppendBoards(std::string& text, long first, long count)
{
    if (count == 0) {
        text += "no board";
    } else if (count == 1) {
        text += "board ";
        AppendNumber(text, first);
    } else {
        text += "boards ";
        AppendNumber(text, first);
        text += '-';
        AppendNumber(text, first + count - 1);
    }
}

std::string WhyRangeStops(const RangeValue& range)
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
           std::to_string(CUBE_COLOUR_COUNT - 1);
}

// A value's fields as a person reads them: From up to the ":", To up to the
// first ";" after it, then the colour and the blink up to the next ones;
// the description follows the third ";".
struct RangeFieldTexts
{
    static constexpr int COUNT = 4;
    std::string_view text[COUNT];
};

RangeFieldTexts SplitRangeFields(std::string_view value)
{
    RangeFieldTexts fields;
    const char separators[] = {':', ';', ';', ';'};
    std::size_t start = 0;
    for (int field = 0; field < RangeFieldTexts::COUNT; ++field) {
        const std::size_t end = value.find(separators[field], start);
        fields.text[field] =
            value.substr(start, end == std::string_view::npos ? value.npos : end - start);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return fields;
}

const char* const RANGE_FIELD_NAMES[RangeFieldTexts::COUNT] = {"From", "To", "colour", "blink"};

// Where the findings of the pass go, with the section and key they are in.
// Findings go to the sink as they are found, unless held: then they wait
// until the pass lets them go.
class FindingList
{
public:
    explicit FindingList(FindingSink& to) : sink(to) { }

    void Add(std::size_t line, std::string_view section, std::string_view key,
             std::string_view what)
    {
        if (holding)
            held.push_back({line, std::string(section), std::string(key), std::string(what)});
        else
            sink.Found(line, section, key, what);
    }

    // A buffer for the text of the next finding, so that the findings a
    // large show has by the thousand are made without an allocation each.
    std::string& Text()
    {
        text.clear();
        return text;
    }
    void AddText(std::size_t line, std::string_view section, std::string_view key)
    {
        Add(line, section, key, text);
    }

    void Hold() { holding = true; }
    void Discard()
    {
        holding = false;
        held.clear();
    }
    // Findings go to the sink again; those held follow once `before` is
    // done.
    void Release(const std::function<void()>& before)
    {
        holding = false;
        if (before)
            before();
        for (const ScenarioFinding& finding : held)
            sink.Found(finding.line, finding.section, finding.key, finding.what);
        held.clear();
    }

private:
    FindingSink& sink;
    bool holding = false;
    ScenarioFindings held;
    std::string text;
};

// The fields of a range that was read, whose text is not the number the
// row got: the first field that is not wholly a number (its leading number
// is taken, the reading stops there) and every later field it leaves
// unread. An empty blink is no blinking, as an empty Blink cell is; an
// empty colour is a row never given one.
void CheckRangeFields(FindingList& found, std::size_t line, std::string_view section,
                      std::string_view key, std::string_view value, const RangeValue& range)
{
    constexpr int COLOUR_FIELD = 2;
    // All four numbers read, with nothing but blanks before the description:
    // every field is the number read from it. Most rows are so.
    if (range.fields == RangeFieldTexts::COUNT) {
        const std::string_view rest = Trimmed(value.substr(range.end));
        if (rest.empty() || rest.front() == ';')
            return;
    }
    const RangeFieldTexts fields = SplitRangeFields(value);
    const int taken[] = {range.from, range.to, range.colour, range.blink};
    int stoppedAt = -1;
    for (int field = 0; field < RangeFieldTexts::COUNT; ++field) {
        const std::string_view text = Trimmed(fields.text[field]);
        const std::string_view name = RANGE_FIELD_NAMES[field];
        if (stoppedAt >= 0) {
            if (!text.empty() && !(IsWholeNumber(text) && LeadingNumberInUtf8(text) == 0))
                found.Add(line, section, key,
                          std::string(name) + " " + Quoted(text) + " is not read after the " +
                              RANGE_FIELD_NAMES[stoppedAt] + ": the row gets " + std::string(name) +
                              " 0");
            continue;
        }
        // Most fields are numbers: no text is made for them.
        const bool noColour = text.empty() && field == COLOUR_FIELD;
        if (!noColour && (text.empty() || IsWholeNumber(text)))
            continue;
        const std::string gets =
            ": the row gets " + std::string(name) + " " + std::to_string(taken[field]);
        found.Add(line, section, key,
                  noColour ? "no colour" + gets
                           : std::string(name) + " " + Quoted(text) + " is not a number" + gets);
        stoppedAt = field;
    }
}

// Values of a range that was read which the boards receive otherwise than
// typed.
void CheckRangeValues(FindingList& found, std::size_t line, std::string_view section,
                      std::string_view key, const RangeValue& range)
{
    if (range.blink > MAX_BLINK) {
        std::string& what = found.Text();
        what += "blink ";
        AppendNumber(what, range.blink);
        what += " above ";
        AppendNumber(what, MAX_BLINK);
        what += BoardsReceive("", static_cast<unsigned char>(range.blink & 0xFF));
        found.AddText(line, section, key);
    } else if (range.blink < 0)
        found.Add(line, section, key,
                  "blink " + std::to_string(range.blink) + " below 0: the row does not blink");
    const long count = static_cast<long>(range.to) - range.from + 1;
    // Seven bits of start and count travel whole: most shows never need the
    // decoder.
    constexpr long SEVEN_BITS = 0x7F;
    if (range.from - 1 <= SEVEN_BITS && count <= SEVEN_BITS)
        return;
    const SelectedBoards selected = BoardsSelectedFor(range.from, range.to);
    if (selected.first != range.from || selected.count != count) {
        std::string& what = found.Text();
        what += "the select message cannot carry ";
        AppendBoards(what, range.from, count);
        what += ": the boards select ";
        AppendBoards(what, selected.first, selected.count);
        found.AddText(line, section, key);
    }
}

// Numbers are ASCII; other bytes simply make a value no number.
void CheckFade(FindingList& found, std::size_t line, std::string_view section, std::string_view key,
               std::string_view value)
{
    long fade = 0;
    if (HasHighBytes(value) || !ParseWholeNumberInUtf8(value, &fade))
        found.Add(line, section, key, "not a whole number: the fade is 0");
    else if (fade < 0 || fade > MAX_FADE)
        found.Add(line, section, key,
                  "fade " + std::to_string(fade) + " outside 0 to " + std::to_string(MAX_FADE) +
                      BoardsReceive(
                          "", static_cast<unsigned char>(static_cast<unsigned long>(fade) & 0xFF)));
}

void CheckHold(FindingList& found, std::size_t line, std::string_view section, std::string_view key,
               std::string_view value)
{
    double hold = 0.0;
    const wxString text =
        HasHighBytes(value) ? wxString() : wxString::FromAscii(value.data(), value.size());
    if (!ParseRealNumber(text, &hold))
        found.Add(line, section, key, "not a number: the hold time is 0");
    else if (hold < 0 || hold > MAX_HOLD)
        found.Add(line, section, key,
                  "hold " + FormatNumber(hold) + " s outside 0 to " + FormatNumber(MAX_HOLD) +
                      " s" + BoardsReceive("the hold byte ", HoldByte(hold)));
}

// The number an integer read takes from a value (its first 63 bytes), and
// whether the value is that number written out.
long IntegerRead(std::string_view value)
{
    return ParseIniLong(value.substr(0, INI_LONG_TEXT_BYTES));
}

void CheckToColumn(FindingList& found, std::size_t line, std::string_view section,
                   std::string_view key, std::string_view value)
{
    if (value.empty() || IsWholeNumber(value))
        return;
    const long taken = IntegerRead(value);
    found.Add(line, section, key,
              Quoted(value) + " is not a whole number: read as " + std::to_string(taken) +
                  (taken == 0 ? ", the To column is hidden" : ", the To column is shown"));
}

const char* const COLUMN_NAMES[COLUMN_COUNT] = {"From", "To", "Colour", "Blink", "Description"};

// "columns" as the reader takes it: the text before each single space, in
// turn, is a column's width.
void CheckColumns(FindingList& found, std::size_t line, std::string_view section,
                  std::string_view key, std::string_view value)
{
    std::string_view rest = value;
    for (int column = 0; column < COLUMN_COUNT && !rest.empty(); ++column) {
        const std::size_t space = rest.find(' ');
        const std::string_view part = rest.substr(0, space);
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        const std::string width = std::string(" of the ") + COLUMN_NAMES[column] + " column";
        long number = 0;
        if (part.empty()) {
            found.Add(line, section, key, "no width" + width + ": it is 0");
        } else if (!ParseWholeNumberInUtf8(part, &number)) {
            found.Add(line, section, key,
                      "width " + Quoted(part) + width + " is not a whole number: it is " +
                          std::to_string(std::max(LeadingNumberInUtf8(part), 0L)));
        } else if (number < 0 || number > MAX_COLUMN_WIDTH) {
            found.Add(line, section, key,
                      "width " + std::to_string(number) + width + " outside 0 to " +
                          std::to_string(MAX_COLUMN_WIDTH) + ": it is " +
                          std::to_string(DEFAULT_COLUMN_WIDTHS[column]));
        }
    }
}

// What an input with this function does in a show of sceneCount scenes.
std::string InputDoes(int code, int sceneCount)
{
    switch (code) {
    case INPUT_NEXT:
        return "the input steps to the next scene";
    case INPUT_PREVIOUS:
        return "the input steps to the previous scene";
    case INPUT_PAUSE:
        return "the input pauses and resumes the run";
    default:
        break;
    }
    if (code < 0)
        return "no input function has the code " + std::to_string(code) +
               ": the input does nothing";
    if (code >= sceneCount)
        return "the show has no scene " + std::to_string(code + 1) + " (" +
               Plural(static_cast<std::size_t>(sceneCount), "scene", "scenes") +
               "): the input does nothing";
    return "the input goes to scene " + std::to_string(code + 1);
}

bool InputDoesNothing(int code, int sceneCount)
{
    return code < INPUT_PAUSE || code >= sceneCount;
}

void CheckInput(FindingList& found, std::size_t line, std::string_view key, int input,
                std::string_view value, int sceneCount)
{
    static const std::string section = "Inputs";
    const long read = value.empty() ? input - 1 : IntegerRead(value);
    const int code = read >= INT_MIN && read <= INT_MAX ? static_cast<int>(read) : input - 1;
    if (value.empty())
        found.Add(line, section, key,
                  "no function: the input keeps its default, and " + InputDoes(code, sceneCount));
    else if (!IsWholeNumber(value))
        found.Add(line, section, key,
                  Quoted(value) + " is not a whole number: read as " + std::to_string(code) +
                      ", and " + InputDoes(code, sceneCount));
    else if (InputDoesNothing(code, sceneCount))
        found.Add(line, section, key, InputDoes(code, sceneCount));
}

bool IsComponent(int value)
{
    return value >= 0 && value <= 255;
}

void CheckPaletteColour(FindingList& found, std::size_t line, std::string_view key, int colour,
                        std::string_view value)
{
    static const std::string section = "Palette";
    int components[3] = {};
    const char* text = value.data();
    const char* const end = text + value.size();
    bool read = true;
    for (int& component : components)
        read = read && ScanInt(text, end, &component) == Scanned::Number && IsComponent(component);
    while (read && text != end && IsAsciiSpace(*text))
        ++text;
    if (!read)
        found.Add(line, section, key,
                  Quoted(value) +
                      " is not three numbers 0 to 255 (red green blue): custom "
                      "colour " +
                      std::to_string(colour) + " keeps its value");
    else if (text != end)
        found.Add(line, section, key,
                  Quoted(value) + " holds more than three numbers: read as " +
                      std::to_string(components[0]) + " " + std::to_string(components[1]) + " " +
                      std::to_string(components[2]));
}

// One key line of a section whose keys are read, kept until the section
// ends: what the reader takes from a section depends on all of its lines.
struct KeyLineRecord
{
    std::size_t line = 0;
    std::string_view key;
    // The value as a lookup hands it out.
    std::string_view value;
    // The line of the first key line of this name in the section; the
    // line itself for the first.
    std::size_t firstLine = 0;
    // n of a key "range<n>"; 0 for another key.
    int range = 0;
};

// The pass over the file's lines, in file order. A section's findings are
// made when it ends, from its lines in order; those of [Inputs] wait for
// the end of the file, which tells how many scenes the show has.
class FindingPass
{
public:
    // Nothing is told until the text shows itself a scenario: the findings
    // of another file would say nothing useful.
    explicit FindingPass(FindingSink& into) : found(into) { found.Hold(); }

    void Header(std::size_t line, std::string_view content)
    {
        EndSection();
        outside = false;
        firstKeys.Clear();
        kind = SectionKind::Ignored;
        std::string_view name;
        if (!ParseIniHeader(content, &name)) {
            // A "[" line without "]" ends a section and starts none.
            keysCount = false;
            found.Add(line, std::string(), std::string_view(),
                      "section header without \"]\": the lines after it are ignored");
            return;
        }
        const std::string folded = FoldIniName(name);
        kind = KindOf(folded);
        section = SectionLabel(kind, folded, name);
        headerLine = line;
        const auto first = sectionLines.emplace(folded, line);
        keysCount = first.second && kind != SectionKind::PastLastScene;
        if (!scenario && first.second &&
            (kind == SectionKind::Scene || kind == SectionKind::Inputs ||
             kind == SectionKind::Palette)) {
            scenario = true;
            found.Release(nullptr);
        }
        if (kind == SectionKind::Scene)
            sceneNumber = SceneSectionNumber(folded);
        if (!first.second)
            found.Add(line, section, std::string_view(),
                      "duplicate section: the one at line " + std::to_string(first.first->second) +
                          " is read, this one is ignored");
        else if (kind == SectionKind::PastLastScene)
            found.Add(line, section, std::string_view(), "scenes past the 64th are not read");
        else if (kind == SectionKind::Ignored)
            found.Add(line, section, std::string_view(), "section the program ignores");
    }

    void KeyLine(std::size_t line, std::string_view key, std::string_view rawValue)
    {
        if (outside) {
            found.Add(line, std::string(), key, "outside any section: ignored");
            return;
        }
        if (!keysCount || kind == SectionKind::Ignored)
            return;
        KeyLineRecord record;
        record.line = line;
        record.key = key;
        record.value = CleanIniValue(rawValue);
        record.firstLine = firstKeys.FirstLine(key, line);
        record.range = kind == SectionKind::Scene ? NumberedKey(key, "range") : 0;
        records.push_back(record);
    }

    void End()
    {
        EndSection();
        if (!scenario)
            found.Discard();
        if (!inputsSeen)
            return;
        found.Release([this] {
            const int sceneCount = 1 + scenesAfterTheFirst;
            for (const KeyLineRecord& record : inputRecords) {
                if (!LayoutOfKey(found, SectionKind::Inputs, "Inputs", record))
                    continue;
                const int input = NumberedKey(record.key, "input");
                CheckInput(found, record.line, "input" + std::to_string(input), input, record.value,
                           sceneCount);
            }
        });
    }

    // The text has a section the reader reads: it is a scenario.
    bool IsScenario() const { return scenario; }

private:
    // Duplicate and ignored keys; true for the first line of a key the
    // reader reads.
    static bool LayoutOfKey(FindingList& to, SectionKind of, std::string_view label,
                            const KeyLineRecord& record)
    {
        if (record.firstLine != record.line) {
            to.Add(record.line, label, record.key,
                   "duplicate key: the one at line " + std::to_string(record.firstLine) +
                       " is read, this one is ignored");
            return false;
        }
        if (!IsReadKey(of, record.key, record.range)) {
            to.Add(record.line, label, record.key, "key the program ignores");
            return false;
        }
        return true;
    }

    void EndSection()
    {
        if (!keysCount)
            return;
        switch (kind) {
        case SectionKind::Scene:
            EndScene();
            break;
        case SectionKind::Palette:
            for (const KeyLineRecord& record : records) {
                if (!LayoutOfKey(found, kind, section, record))
                    continue;
                const int colour = NumberedKey(record.key, "colour");
                CheckPaletteColour(found, record.line, "colour" + std::to_string(colour), colour,
                                   record.value);
            }
            break;
        case SectionKind::Inputs:
            // Only the first [Inputs] section gets here. Whether its inputs
            // go to scenes the show has is known at the end of the file;
            // what follows waits for them.
            inputsSeen = true;
            inputRecords = records;
            found.Hold();
            break;
        default:
            break;
        }
        records.clear();
        keysCount = false;
    }

    // A scene section's rows, as the reader takes them: range1, range2 and
    // so on, each the first line of its name, up to the first that is
    // missing or no usable range.
    void FindRows()
    {
        rangeRecord.assign(records.size() + 2, NO_RECORD);
        scanned.resize(records.size());
        for (std::size_t at = 0; at < records.size(); ++at) {
            const KeyLineRecord& record = records[at];
            // A range numbered past the section's lines can never be reached.
            if (record.firstLine == record.line && record.range > 0 &&
                static_cast<std::size_t>(record.range) < rangeRecord.size())
                rangeRecord[static_cast<std::size_t>(record.range)] = at;
        }
        rows = 0;
        while (rows + 1 < rangeRecord.size() && rangeRecord[rows + 1] != NO_RECORD) {
            const std::size_t at = rangeRecord[rows + 1];
            scanned[at] = ScanRangeValue(records[at].value);
            if (EndsSceneRows(scanned[at]))
                break;
            ++rows;
        }
        stopPresent = rows + 1 < rangeRecord.size() && rangeRecord[rows + 1] != NO_RECORD;
        lost = 0;
        firstLost = 0;
        for (const KeyLineRecord& record : records) {
            if (record.firstLine != record.line ||
                record.range <= static_cast<int>(std::min<std::size_t>(rows + 1, INT_MAX)))
                continue;
            ++lost;
            if (firstLost == 0 || record.range < firstLost)
                firstLost = record.range;
        }
    }

    void EndScene()
    {
        const KeyLineRecord* name = nullptr;
        for (const KeyLineRecord& record : records) {
            if (record.firstLine == record.line && KeyIs(record.key, "name")) {
                name = &record;
                break;
            }
        }
        const bool read = sceneNumber == 1 || (name != nullptr && !name->value.empty());
        if (read && sceneNumber > 1)
            ++scenesAfterTheFirst;
        if (!read && name == nullptr)
            found.Add(headerLine, section, "name", "no name: the scene is not read");
        if (read)
            FindRows();
        for (std::size_t at = 0; at < records.size(); ++at) {
            const KeyLineRecord& record = records[at];
            if (!LayoutOfKey(found, kind, section, record))
                continue;
            if (record.range > 0) {
                if (read)
                    RangeLine(at);
            } else if (KeyIs(record.key, "name")) {
                if (!read)
                    found.Add(record.line, section, "name", "no name: the scene is not read");
            } else if (!read) {
                continue;
            } else if (KeyIs(record.key, "fade")) {
                CheckFade(found, record.line, section, "fade", record.value);
            } else if (KeyIs(record.key, "hold")) {
                CheckHold(found, record.line, section, "hold", record.value);
            } else if (KeyIs(record.key, "to-column")) {
                CheckToColumn(found, record.line, section, "to-column", record.value);
            } else if (KeyIs(record.key, "columns")) {
                CheckColumns(found, record.line, section, "columns", record.value);
            }
        }
    }

    void RangeLine(std::size_t at)
    {
        const KeyLineRecord& record = records[at];
        const std::size_t n = static_cast<std::size_t>(record.range);
        char digits[24] = "range";
        const char* const end = std::to_chars(digits + 5, digits + sizeof digits, record.range).ptr;
        const std::string_view key(digits, static_cast<std::size_t>(end - digits));
        if (n <= rows) {
            const RangeValue& range = scanned[at];
            CheckRangeFields(found, record.line, section, key, record.value, range);
            CheckRangeValues(found, record.line, section, key, range);
            if (n == static_cast<std::size_t>(MAX_SAVED_ROWS) + 1)
                found.Add(record.line, section, key,
                          Plural(rows - MAX_SAVED_ROWS, "row", "rows") + " past the " +
                              std::to_string(MAX_SAVED_ROWS) + "th will not be saved");
            return;
        }
        const std::string lostText =
            Plural(lost, "later range is", "later ranges are") + " not read";
        if (n == rows + 1)
            found.Add(record.line, section, key,
                      WhyRangeStops(scanned[at]) + ": the scene's rows end here" +
                          (lost > 0 ? ", and " + lostText : std::string()));
        else if (!stopPresent && record.range == firstLost)
            found.Add(record.line, section, "range" + std::to_string(rows + 1),
                      "missing: the scene's rows end here, and " + lostText);
    }

    static constexpr std::size_t NO_RECORD = static_cast<std::size_t>(-1);

    FindingList found;
    // Folded section name to the line of its first header.
    std::unordered_map<std::string, std::size_t> sectionLines;
    FirstKeyLines firstKeys;
    // Key lines under a second header of a name, or of a section past the
    // last scene, are part of a finding about that section already.
    bool keysCount = false;
    bool outside = true;
    SectionKind kind = SectionKind::Ignored;
    std::string section;
    std::size_t headerLine = 0;
    int sceneNumber = 0;
    std::vector<KeyLineRecord> records;
    bool scenario = false;

    // The rows of the scene section that just ended.
    std::vector<std::size_t> rangeRecord;
    std::vector<RangeValue> scanned;
    std::size_t rows = 0;
    bool stopPresent = false;
    std::size_t lost = 0;
    int firstLost = 0;

    // Scene 1 is always read; the others count when they have a name.
    int scenesAfterTheFirst = 0;
    bool inputsSeen = false;
    std::vector<KeyLineRecord> inputRecords;
};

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

bool FindScenarioFindings(std::string_view text, FindingSink& sink)
{
    FindingPass pass(sink);
    IniPieceReader reader(text);
    std::string_view piece;
    std::string_view rawPiece;
    std::size_t line = 1;
    while (reader.Next(&piece, &rawPiece)) {
        const std::size_t at = line;
        if (!rawPiece.empty() && rawPiece.back() == '\n')
            ++line;
        const std::string_view content = SkipIniBlanks(piece);
        if (EndsIniSection(content)) {
            pass.Header(at, content);
            continue;
        }
        std::string_view key;
        std::string_view rawValue;
        if (ParseIniKeyLine(content, &key, &rawValue))
            pass.KeyLine(at, key, rawValue);
    }
    pass.End();
    return pass.IsScenario() || text.empty();
}

void FindingCollector::Found(std::size_t line, std::string_view section, std::string_view key,
                             std::string_view what)
{
    findings.push_back({line, std::string(section), std::string(key), std::string(what)});
}
