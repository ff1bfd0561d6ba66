/*
 * Lists the problems of scenario files and of a settings file, as text or as one JSON object a
 * line. Findings of a scenario file pass through ListedFindings straight into the output while the
 * file is being read; those of the settings file are collected first and appended afterwards. All
 * lines gather in one BlockOutput, which writes in large blocks and once more when it is
 * destroyed. A file that cannot be used becomes a line of the same listing, and the highest code
 * over the files is the result.
 */
#include "cli/check_command.h"

#include "cli/cli_output.h"
#include "cli/settings_check.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include <nlohmann/json.hpp>

namespace {

// Output goes out in blocks of about this size: a large show can have tens
// of thousands of findings, and a write per piece of a line costs more
// than finding them.
constexpr std::size_t BLOCK_BYTES = 64 * 1024;

// Collects the lines of a listing and writes them in large blocks.
class BlockOutput
{
public:
    // The extra 1024 bytes leave room for the line that crosses the block limit, since the size is
    // tested only at the end of a line.
    explicit BlockOutput(std::ostream& to) : out(to) { text.reserve(BLOCK_BYTES + 1024); }
    // Writes the last, partly filled block; without it a listing shorter than a block would not
    // appear.
    ~BlockOutput() { Flush(); }
    BlockOutput(const BlockOutput&) = delete;
    BlockOutput& operator=(const BlockOutput&) = delete;

    // Callers append the pieces of a line here directly and must finish it with EndLine, which
    // adds the newline.
    std::string& Text() { return text; }

    // Ends a line; writes once a block is full.
    void EndLine()
    {
        text += '\n';
        if (text.size() >= BLOCK_BYTES)
            Flush();
    }

    void Flush()
    {
        if (text.empty())
            return;
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
    }

private:
    std::ostream& out;
    std::string text;
};

// JSON strings must be UTF-8; file names and sections may be any bytes.
std::string JsonLine(const nlohmann::ordered_json& object)
{
    // The indent of -1 keeps the object on one line. With `replace`, a byte that is not valid
    // UTF-8 becomes the replacement character, where the default handler would throw and end the
    // listing.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// With section "Scene1" and key "hold" the text is "show.ini:12: [Scene1] hold: what". Without a
// key it is "show.ini:12: [Scene1]: what", and without a section the brackets are left out.
void AppendFinding(const std::string& file, std::size_t line, std::string_view section,
                   std::string_view key, std::string_view what, bool json, BlockOutput& out)
{
    std::string& text = out.Text();
    if (json) {
        text += JsonLine({{"file", file},
                          {"line", line},
                          {"section", section},
                          {"key", key},
                          {"message", what}});
    } else {
        text += file;
        text += ':';
        // A 64-bit number has at most 20 digits, so 24 are enough. to_chars writes no terminating
        // zero, hence the length from the end pointer.
        char digits[24];
        text.append(digits, static_cast<std::size_t>(
                                std::to_chars(digits, digits + sizeof digits, line).ptr - digits));
        text += ": ";
        if (!section.empty()) {
            text += '[';
            text += section;
            text += key.empty() ? "]" : "] ";
        }
        text += key;
        text += ": ";
        text += what;
    }
    out.EndLine();
}

void AppendFindings(const std::string& file, const ScenarioFindings& findings, bool json,
                    BlockOutput& out)
{
    for (const ScenarioFinding& finding : findings)
        AppendFinding(file, finding.line, finding.section, finding.key, finding.what, json, out);
}

// A file that cannot be used at all: the line says so without a line number
// when there is none to give.
void AppendUnusable(const std::string& file, const std::string& what, std::size_t line, bool json,
                    BlockOutput& out)
{
    std::string& text = out.Text();
    if (json) {
        // The keys are the same as for a finding, with null where there is nothing to give, so a
        // reader of the JSON can rely on all five.
        nlohmann::ordered_json object = {{"file", file},
                                         {"line", nullptr},
                                         {"section", nullptr},
                                         {"key", nullptr},
                                         {"message", what}};
        if (line != 0)
            object["line"] = line;
        text += JsonLine(object);
    } else {
        text += file + ":";
        if (line != 0)
            text += std::to_string(line) + ":";
        text += " " + what;
    }
    out.EndLine();
}

// The findings of a file, listed as they are found.
class ListedFindings : public FindingSink
{
public:
    ListedFindings(const std::string& fileName, bool asJson, BlockOutput& to)
        : file(fileName), json(asJson), out(to)
    {
    }

    void Found(std::size_t line, std::string_view section, std::string_view key,
               std::string_view what) override
    {
        // The finding is written out and not kept; the count is all that CheckFile needs
        // afterwards to choose its code.
        ++count;
        AppendFinding(file, line, section, key, what, json, out);
    }

    std::size_t count = 0;

private:
    // A reference to the caller's name, not a copy: the name must outlive the sink.
    const std::string& file;
    bool json;
    BlockOutput& out;
};

int CheckFile(const std::string& file, bool json, BlockOutput& out)
{
    ListedFindings findings(file, json, out);
    std::string reason;
    const ScenarioReadResult read = CheckScenarioFile(file, findings, &reason);
    switch (read.outcome) {
    case ScenarioRead::Unreadable:
    case ScenarioRead::NotRegularFile:
        AppendUnusable(file, "cannot be read: " + reason, 0, json, out);
        return EXIT_UNUSABLE;
    case ScenarioRead::NotScenario:
        AppendUnusable(file, NOT_A_SCENARIO, 1, json, out);
        return EXIT_UNUSABLE;
    case ScenarioRead::Read:
        break;
    }
    return findings.count == 0 ? EXIT_CLEAN : EXIT_PROBLEMS;
}

int CheckSettings(const std::string& file, bool json, BlockOutput& out)
{
    ScenarioFindings findings;
    std::string reason;
    if (!CheckSettingsFile(file, &findings, &reason)) {
        AppendUnusable(file, "cannot be read: " + reason, 0, json, out);
        return EXIT_UNUSABLE;
    }
    AppendFindings(file, findings, json, out);
    return findings.empty() ? EXIT_CLEAN : EXIT_PROBLEMS;
}

} // namespace

void PrintFindings(const std::string& file, const ScenarioFindings& findings, std::ostream& out)
{
    // The block is written when this function returns, so what a caller prints to `out` next, such
    // as the "more" line of PrintFirstFindings, comes after the findings.
    BlockOutput block(out);
    AppendFindings(file, findings, false, block);
}

int RunCheck(const std::vector<std::string>& files, const std::string& settingsFile, bool json,
             std::ostream& out, std::ostream&)
{
    BlockOutput block(out);
    int result = EXIT_CLEAN;
    // The codes rise with severity, 0, 1 and 2, so the maximum keeps the worst. A bad file does
    // not stop the loop: the files after it are still listed.
    for (const std::string& file : files)
        result = std::max(result, CheckFile(file, json, block));
    if (!settingsFile.empty())
        result = std::max(result, CheckSettings(settingsFile, json, block));
    return result;
}
