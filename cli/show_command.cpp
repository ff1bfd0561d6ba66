/*
 * Prints a scenario as a text table or as JSON. RunShow loads it and hands it to PrintTable or
 * ScenarioJson; both take their rows from RowsOf and the inputs' wording from InputFunctionName,
 * so the two forms agree on which rows count and what an input does. The JSON also carries the
 * column settings and the custom colours, which the table leaves out.
 */
#include "cli/show_command.h"

#include "board/scene_encoding.h"
#include "cli/cli_output.h"
#include "scenario/number_text.h"

#include <cstdio>

#include <nlohmann/json.hpp>

namespace {

std::string RgbText(const Rgb& rgb)
{
    return "(" + std::to_string(rgb.red) + "," + std::to_string(rgb.green) + "," +
           std::to_string(rgb.blue) + ")";
}

// An input's function as the input dialog names it.
std::string InputFunctionName(const Scenario& scenario, int code)
{
    // Zero and negative codes are actions, with the sign dropped to give the index: -2 takes the
    // name at index 2. Positive codes are scene indexes from 0, so code 3 reads "scene 4".
    if (code <= 0 && code > -INPUT_ACTION_COUNT)
        return INPUT_ACTION_NAMES[static_cast<std::size_t>(-code)];
    // A negative code beyond the table of names is shown with its number and never used as an
    // index.
    if (code < 0)
        return "nothing (code " + std::to_string(code) + ")";
    const std::string scene = "scene " + std::to_string(code + 1);
    // With 4 scenes, code 3 is the last one and code 4 reads "scene 5 (missing)".
    if (code >= static_cast<int>(scenario.scenes.size()))
        return scene + " (missing)";
    return scene + " \"" + Utf8(scenario.scenes[static_cast<std::size_t>(code)].name) + "\"";
}

// A row the way it is saved and sent: its range, colour and blink byte.
struct ShownRow
{
    BoardRange range;
    int colour = 0;
    long blink = 0;
    std::string description;
};

std::vector<ShownRow> RowsOf(const Scenario& scenario, const Scene& scene)
{
    std::vector<ShownRow> rows;
    for (const SceneRow& row : scene.rows) {
        ShownRow shown;
        // A row that yields no board range is left out, so a scene can have rows and still be
        // shown as having none.
        if (!RowBoardRange(row, &shown.range))
            continue;
        shown.colour = scenario.ColourIndex(row);
        // As typed; what the boards receive is the business of `bytes`.
        if (!ParseWholeNumber(row.Text(COLUMN_BLINK), &shown.blink))
            shown.blink = 0;
        shown.description = std::string(row.cells[COLUMN_DESCRIPTION].Bytes());
        rows.push_back(std::move(shown));
    }
    return rows;
}

void PrintTable(const Scenario& scenario, std::ostream& out)
{
    // Holds only the fixed columns. snprintf cuts off what does not fit, so text of any length,
    // such as a description, goes straight to the stream instead.
    char line[160];
    for (std::size_t p = 0; p < scenario.scenes.size(); ++p) {
        const Scene& scene = scenario.scenes[p];
        out << "Scene " << p + 1 << ": " << Utf8(scene.name) << "  fade " << scene.fade << "  hold "
            << HoldText(scene.hold) << " s\n";
        const std::vector<ShownRow> rows = RowsOf(scenario, scene);
        if (rows.empty()) {
            out << "  (no rows)\n";
            continue;
        }
        // The column widths here and in the row format below must stay the same, or the headings
        // no longer stand over their values.
        std::snprintf(line, sizeof line, "  %-6s %-6s %-21s %-5s %s\n", "From", "To", "Colour",
                      "Blink", "Description");
        out << line;
        for (const ShownRow& row : rows) {
            const std::string colour =
                std::to_string(row.colour) + " " + RgbText(CubeColour(row.colour));
            std::snprintf(line, sizeof line, "  %-6ld %-6ld %-21s %-5ld ", row.range.from,
                          row.range.to, colour.c_str(), row.blink);
            out << line << row.description << "\n";
        }
    }
    out << "Inputs\n";
    for (int n = 0; n < INPUT_COUNT; ++n)
        out << "  " << n + 1 << "  " << InputFunctionName(scenario, scenario.inputFunction[n])
            << "\n";
}

// A braced list of plain numbers becomes a JSON array; the lists further down become objects
// because each of their elements is a pair that starts with a string.
nlohmann::ordered_json RgbJson(const Rgb& rgb)
{
    return {rgb.red, rgb.green, rgb.blue};
}

nlohmann::ordered_json ScenarioJson(const Scenario& scenario)
{
    // Made an array from the start, so that a scenario without scenes gives [] and not null.
    nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
    for (std::size_t p = 0; p < scenario.scenes.size(); ++p) {
        const Scene& scene = scenario.scenes[p];
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (const ShownRow& row : RowsOf(scenario, scene))
            rows.push_back({{"from", row.range.from},
                            {"to", row.range.to},
                            {"colour", row.colour},
                            {"rgb", RgbJson(CubeColour(row.colour))},
                            {"blink", row.blink},
                            {"description", row.description}});
        // The position counts from 1, as the table does. The hold is the stored value, not the
        // HoldText form.
        scenes.push_back({{"position", p + 1},
                          {"name", Utf8(scene.name)},
                          {"fade", scene.fade},
                          {"hold", scene.hold},
                          {"toColumn", scene.ToColumnShown()},
                          {"columns", scene.widths},
                          {"rows", rows}});
    }
    nlohmann::ordered_json inputs = nlohmann::ordered_json::array();
    for (int n = 0; n < INPUT_COUNT; ++n)
        inputs.push_back({{"input", n + 1},
                          {"code", scenario.inputFunction[n]},
                          {"function", InputFunctionName(scenario, scenario.inputFunction[n])}});
    nlohmann::ordered_json palette = nlohmann::ordered_json::array();
    // Slots without a colour are skipped, and the others keep their own number: if only the third
    // is set, the palette has one entry, with "colour" 3.
    for (int n = 0; n < CUSTOM_COLOUR_COUNT; ++n) {
        if (const auto& colour = scenario.customColours[n])
            palette.push_back({{"colour", n + 1}, {"rgb", RgbJson(*colour)}});
    }
    return {{"scenes", scenes}, {"inputs", inputs}, {"palette", palette}};
}

} // namespace

int RunShow(const std::string& file, bool json, std::ostream& out, std::ostream& err)
{
    Scenario scenario;
    // Only err is passed on, so out stays empty when the scenario cannot be read.
    if (!ReadScenarioForTool(file, scenario, err))
        return EXIT_UNUSABLE;
    // Descriptions are bytes taken as they are, and dump would throw on invalid UTF-8; the replace
    // handler writes a replacement character instead. The false leaves non-ASCII text unescaped.
    if (json)
        out << ScenarioJson(scenario).dump(2, ' ', false,
                                           nlohmann::ordered_json::error_handler_t::replace)
            << "\n";
    else
        PrintTable(scenario, out);
    return EXIT_CLEAN;
}
