#include "scenario/scenario_writer.h"

#include "scenario/file_bytes.h"
#include "scenario/ini_syntax.h"
#include "scenario/number_text.h"
#include "scenario/text_encoding.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <climits>
#include <cstdio>

namespace {

void AppendFormat(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A line is never cut: a value as large as a hold of 1e308 takes over 300
// characters, and a cut line would lose its line end and merge with the next.
void AppendFormat(std::string& text, const char* format, ...)
{
    char buffer[128];
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer) {
        text.append(buffer, static_cast<std::size_t>(length));
    } else if (length > 0) {
        // Formatted again straight into the text, with room for the
        // terminating NUL, which is then dropped.
        const std::size_t start = text.size();
        text.resize(start + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(&text[start], static_cast<std::size_t>(length) + 1, format, again);
        text.resize(start + static_cast<std::size_t>(length));
    }
    va_end(again);
}

// A number as "%ld" writes it.
void AppendNumber(std::string& text, long number)
{
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
    text.append(digits, end.ptr);
}

// A line break inside a name or description would end its line early and
// let the rest be read as a key or even a section header of its own.
void AppendFileText(std::string& bytes, const wxString& text)
{
    const std::size_t start = bytes.size();
    bool ascii = true;
    for (const wxUniChar c : text)
        if (!c.IsAscii()) {
            ascii = false;
            break;
        }
    if (ascii) {
        // Most texts are plain ASCII: no conversion buffer needed.
        for (const wxUniChar c : text)
            bytes += static_cast<char>(c.GetValue());
    } else {
        bytes += EncodeFileText(text);
    }
    for (std::size_t i = start; i < bytes.size(); ++i)
        if (bytes[i] == '\n' || bytes[i] == '\r')
            bytes[i] = ' ';
}

void AppendFileText(std::string& bytes, const Utf8Text& text)
{
    const std::size_t start = bytes.size();
    bytes.append(text.Bytes());
    for (std::size_t i = start; i < bytes.size(); ++i)
        if (bytes[i] == '\n' || bytes[i] == '\r')
            bytes[i] = ' ';
}

std::string FileText(const wxString& text)
{
    std::string bytes;
    AppendFileText(bytes, text);
    return bytes;
}

// A line that ends in a name or description is cut, at a letter boundary,
// so that it fits the piece a reader takes at once (its line feed may then
// come as an empty piece). The reader would lose the rest anyway; left in,
// that rest would be read as a line of its own and could pass for a key or
// a section header.
void FitLine(std::string& text, std::size_t lineStart)
{
    const std::size_t limit = lineStart + INI_PIECE_BYTES;
    if (text.size() <= limit)
        return;
    std::size_t cut = limit;
    while (cut > lineStart && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
}

// A name that would read back empty (blanks only, or just quotes) would make
// the reader skip the whole scene with its rows.
std::string NameText(const Scene& scene, int position)
{
    std::string line = "name=";
    AppendFileText(line, scene.name);
    FitLine(line, 0);
    const std::string name = line.substr(5);
    return CleanIniValue(name).empty() ? FileText(DefaultSceneName(position)) : name;
}

bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Nothing but blanks: empty once its surrounding blanks are removed. Blanks
// are ASCII, so the cell's UTF-8 bytes tell.
bool IsBlank(const Utf8Text& text)
{
    for (const char c : text.Bytes())
        if (!IsSpace(c))
            return false;
    return true;
}

// Board IDs are read back as 32-bit numbers and a scene's rows end at the
// first From below 1, so only rows with IDs from 1 up to that limit are
// content; anything else would cut off the rows after it on reading.
bool IsBoardId(long id)
{
    return id >= 1 && id <= INT_MAX;
}

// A row is stored as a range from..to of board IDs, to not below from.
bool StorableRange(const SceneRow& row, long* from, long* to)
{
    const Utf8Text& fromText = row.cells[COLUMN_FROM];
    *from = LeadingNumberInUtf8(fromText.Bytes());
    const Utf8Text& toText = row.cells[COLUMN_TO];
    *to = IsBlank(toText) ? *from : LeadingNumberInUtf8(toText.Bytes());
    return IsBoardId(*from) && IsBoardId(*to) && *to >= *from;
}

void AppendRanges(std::string& text, const Scenario& scenario, const Scene& scene)
{
    const std::size_t considered = std::min<std::size_t>(scene.rows.size(), MAX_SAVED_ROWS);
    int range = 0;
    for (std::size_t r = 0; r < considered; ++r) {
        const SceneRow& row = scene.rows[r];
        long from = 0;
        long to = 0;
        if (IsBlank(row.cells[COLUMN_FROM]) || !StorableRange(row, &from, &to))
            continue;
        // A blink the reader could not take back as a number would end the
        // scene's rows there; the boards get 0 for it all the same.
        long blink = LeadingNumberInUtf8(row.cells[COLUMN_BLINK].Bytes());
        if (blink < INT_MIN || blink > INT_MAX)
            blink = 0;
        const std::size_t lineStart = text.size();
        // "range%d=%ld:%ld; %d; %ld", put together by hand: formatting takes
        // longer than the rest of writing a row.
        text += "range";
        AppendNumber(text, ++range);
        text += '=';
        AppendNumber(text, from);
        text += ':';
        AppendNumber(text, to);
        text += "; ";
        AppendNumber(text, scenario.ColourIndex(row));
        text += "; ";
        AppendNumber(text, blink);
        const Utf8Text& description = row.cells[COLUMN_DESCRIPTION];
        if (!description.empty()) {
            text += "; ";
            AppendFileText(text, description);
            FitLine(text, lineStart);
        }
        text += '\n';
    }
}

void AppendScene(std::string& text, const Scenario& scenario, int position)
{
    const Scene& scene = scenario.scenes[position];
    AppendFormat(text, "\n[Scene%d]\n", position + 1);
    text += "name=" + NameText(scene, position) + '\n';
    AppendFormat(text, "fade=%d\n", scene.fade);
    AppendFormat(text, "hold=%.1f\n", scene.hold);
    AppendFormat(text, "to-column=%d\n", scene.ToColumnShown() ? 1 : 0);
    AppendFormat(text, "columns=%d %d %d %d %d\n", scene.widths[0], scene.widths[1],
                 scene.widths[2], scene.widths[3], scene.widths[4]);
    AppendRanges(text, scenario, scene);
}

} // namespace

std::string ScenarioText(const Scenario& scenario)
{
    std::string text = "# Lumidrop scenario\n";
    // Room for a typical range line per row, so the text grows without
    // being copied again and again.
    std::size_t rows = 0;
    for (const Scene& scene : scenario.scenes)
        rows += std::min<std::size_t>(scene.rows.size(), MAX_SAVED_ROWS);
    text.reserve(256 * (scenario.scenes.size() + 2) + 64 * rows);
    for (int position = 0; position < static_cast<int>(scenario.scenes.size()); ++position)
        AppendScene(text, scenario, position);

    text += "\n[Inputs]\n";
    for (int n = 0; n < INPUT_COUNT; ++n)
        AppendFormat(text, "input%d=%d\n", n + 1, scenario.inputFunction[n]);

    text += "\n[Palette]\n";
    for (int n = 0; n < CUSTOM_COLOUR_COUNT; ++n) {
        if (const auto& colour = scenario.customColours[n])
            AppendFormat(text, "colour%d=%d %d %d\n", n + 1, colour->red, colour->green,
                         colour->blue);
    }
    return text;
}

std::vector<RowsLeftOut> RowsLeftOutOnSaving(const Scenario& scenario)
{
    std::vector<RowsLeftOut> leftOut;
    for (int position = 0; position < static_cast<int>(scenario.scenes.size()); ++position) {
        const Scene& scene = scenario.scenes[position];
        int count = 0;
        for (std::size_t r = 0; r < scene.rows.size(); ++r) {
            const SceneRow& row = scene.rows[r];
            long from = 0;
            long to = 0;
            if (!IsBlank(row.cells[COLUMN_FROM]) &&
                (r >= static_cast<std::size_t>(MAX_SAVED_ROWS) || !StorableRange(row, &from, &to)))
                ++count;
        }
        if (count > 0)
            leftOut.push_back({position, count});
    }
    return leftOut;
}

bool WriteScenarioFile(const std::string& path, const Scenario& scenario, std::string* error)
{
    if (error)
        error->clear();
    return ReplaceFileWithBytes(path, ScenarioText(scenario), error);
}
