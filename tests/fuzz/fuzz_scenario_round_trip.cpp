// The scenario read, write, read round trip on arbitrary file text: what the
// second read gives equals what the first gave, apart from the differences
// the file format documents, each applied below to the first read before
// the two are compared:
//   HOLD_ONE_DECIMAL   hold times are written with one decimal;
//   SAVED_ROWS         at most MAX_SAVED_ROWS rows of a scene are written;
//   LINE_BREAKS        a line feed or carriage return inside a name or
//                      description is written as a blank (it would end the
//                      line);
//   NAME_CLEANED       a name loses surrounding blanks and one pair of
//                      enclosing double quotes on reading, and a name that
//                      would read back empty is written as the scene's
//                      default name;
//   LONG_LINES         a line is read in pieces of 511 bytes, so a name or
//                      description whose line grows past that on writing
//                      (Windows-1252 letters take two or three bytes in
//                      UTF-8) is cut; such a text is not compared.
// Nothing in the round trip may trip the sanitizers either, and reading
// with findings gives the same scenario, each finding on a line of the file.

#include "fuzz_input.h"

#include "scenario/ini_syntax.h"
#include "scenario/scenario_reader.h"
#include "scenario/scenario_writer.h"
#include "scenario/text_encoding.h"

#include <algorithm>
#include <cstdio>

namespace {

// Bytes of a line that still fit its first piece with the line feed.
constexpr std::size_t LINE_LIMIT = INI_PIECE_BYTES - 1;

std::string LineBreaksAsBlanks(const wxString& text) // LINE_BREAKS
{
    std::string bytes = EncodeFileText(text);
    std::replace(bytes.begin(), bytes.end(), '\n', ' ');
    std::replace(bytes.begin(), bytes.end(), '\r', ' ');
    return bytes;
}

std::string HoldText(double hold) // HOLD_ONE_DECIMAL
{
    char text[512];
    std::snprintf(text, sizeof text, "%.1f", hold);
    return text;
}

// The text a read of the written name gives; "(long)" for one that is cut.
std::string ExpectedName(const Scene& scene, int position)
{
    const std::string bytes = LineBreaksAsBlanks(scene.name);
    std::string name(CleanIniValue(bytes)); // NAME_CLEANED
    if (name.empty())
        name = EncodeFileText(DefaultSceneName(position));
    if (std::string("name=").size() + bytes.size() > LINE_LIMIT) // LONG_LINES
        return "(long)";
    return name;
}

// True when the written range line of the row may not fit a piece; the
// numbers are counted at their longest.
bool LongRangeLine(const SceneRow& row)
{
    const std::size_t numbers = std::string("range512=").size() +
                                2 * std::string("-2147483648").size() + 1 +
                                std::string("; 215; ").size() + std::string("-2147483648; ").size();
    return numbers + LineBreaksAsBlanks(row.Text(COLUMN_DESCRIPTION)).size() > LINE_LIMIT;
}

// The scenario as text, compared as such. Which texts are too long to
// compare is decided on the first read, the reference.
std::string Describe(const Scenario& scenario, const Scenario& reference, bool expected)
{
    std::string text;
    for (std::size_t p = 0; p < scenario.scenes.size(); ++p) {
        const Scene& scene = scenario.scenes[p];
        const Scene* referenceScene = p < reference.scenes.size() ? &reference.scenes[p] : nullptr;
        std::string name = EncodeFileText(scene.name);
        if (expected)
            name = ExpectedName(scene, static_cast<int>(p));
        else if (referenceScene != nullptr &&
                 ExpectedName(*referenceScene, static_cast<int>(p)) == "(long)")
            name = "(long)";
        text += "scene \"" + name + "\" fade=" + std::to_string(scene.fade) +
                " hold=" + HoldText(scene.hold) + " widths=";
        for (int width : scene.widths)
            text += std::to_string(width) + ",";
        text += "\n";
        std::size_t rows = scene.rows.size();
        if (expected)
            rows = std::min<std::size_t>(rows, MAX_SAVED_ROWS); // SAVED_ROWS
        for (std::size_t r = 0; r < rows; ++r) {
            const SceneRow& row = scene.rows[r];
            if (row.Text(COLUMN_FROM).empty())
                continue;
            std::string line = "  " + EncodeFileText(row.Text(COLUMN_FROM)) + "|" +
                               EncodeFileText(row.Text(COLUMN_TO)) + "|" +
                               std::to_string(row.background ? CubeIndex(*row.background) : -1) +
                               "|" + EncodeFileText(row.Text(COLUMN_BLINK)) + "|";
            const bool longLine = referenceScene != nullptr && r < referenceScene->rows.size() &&
                                  LongRangeLine(referenceScene->rows[r]);
            line += longLine ? std::string("(long)") // LONG_LINES
                             : LineBreaksAsBlanks(row.Text(COLUMN_DESCRIPTION));
            text += line + "\n";
        }
    }
    text += "inputs=";
    for (int code : scenario.inputFunction)
        text += std::to_string(code) + ",";
    text += " palette=";
    for (std::size_t n = 0; n < scenario.customColours.size(); ++n) {
        if (const auto& colour = scenario.customColours[n])
            text += std::to_string(n + 1) + ":" + std::to_string(colour->red) + "," +
                    std::to_string(colour->green) + "," + std::to_string(colour->blue) + " ";
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    Scenario first;
    if (!ReadScenarioText(text, first))
        return 0;
    // Collecting the findings reads the very same scenario.
    Scenario checked;
    ScenarioFindings findings;
    FUZZ_CHECK(ReadScenarioText(text, checked, &findings), "the read with findings failed");
    FUZZ_CHECK(ScenarioText(checked) == ScenarioText(first),
               "the read with findings gave another scenario");
    for (const ScenarioFinding& finding : findings)
        FUZZ_CHECK(finding.line >= 1 && finding.line <= 1 + static_cast<std::size_t>(std::count(
                                                                text.begin(), text.end(), '\n')),
                   "finding on line %zu, past the file", finding.line);
    const std::string written = ScenarioText(first);
    Scenario second;
    FUZZ_CHECK(ReadScenarioText(written, second), "the written file is no scenario");

    const std::string wanted = Describe(first, first, true);
    const std::string got = Describe(second, first, false);
    FUZZ_CHECK(wanted == got, "first read, as it should come back:\n%s\nsecond read:\n%s",
               wanted.c_str(), got.c_str());
    return 0;
}
