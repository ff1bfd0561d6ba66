/*
 * Reads a scenario for the subcommands and words the failures on the error stream, so they all
 * tell them alike. ReadScenarioForTool does the read and leaves the telling to TellRead, which
 * also serves callers that already hold a result.
 */
#include "cli/cli_output.h"

#include <cstdio>
#include <cstdlib>

const char* const NOT_A_SCENARIO =
    "not a scenario: it has none of the sections [Scene1] to [Scene64], [Inputs] and [Palette]";

bool ReadScenarioForTool(const std::string& path, Scenario& scenario, std::ostream& err,
                         ScenarioFindings* findings, bool keepOnEmpty)
{
    std::string reason;
    ScenarioReadResult read = ReadScenarioFile(path, scenario, &reason, findings);
    // TellRead takes the reason from the result, so the text received separately is put there
    // first.
    read.reason = reason;
    return TellRead(path, read, err, keepOnEmpty);
}

bool TellRead(const std::string& path, const ScenarioReadResult& read, std::ostream& err,
              bool keepOnEmpty)
{
    // Tested before the outcome, so an empty file gets this message whatever the outcome says.
    if (keepOnEmpty && read.emptyFile) {
        err << "lumidrop-cli: " << path
            << ": the file on disk is empty; the running show stays as it is\n";
        return false;
    }
    if (read.outcome == ScenarioRead::Unreadable || read.outcome == ScenarioRead::NotRegularFile)
        err << "lumidrop-cli: " << path << ": cannot be read: " << read.reason << "\n";
    else if (read.outcome == ScenarioRead::NotScenario)
        err << "lumidrop-cli: " << path << ": " << NOT_A_SCENARIO << "\n";
    return static_cast<bool>(read);
}

std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

std::string HoldText(double seconds)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    // One decimal is kept only if it reads back as the same number: 5 gives "5.0", but 0.25 loses
    // a digit and is printed again as "0.25".
    if (std::strtod(text, nullptr) != seconds)
        std::snprintf(text, sizeof text, "%.15g", seconds);
    return text;
}
