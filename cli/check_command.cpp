/*
 * Reads scenario files and lists what the reader found, as text or as JSON lines. RunCheck passes
 * the files one by one to CheckFile, which prints a single line for a file that is unreadable or
 * no scenario, or else one per finding, and returns an exit code. PrintFindings gives other
 * commands the same text lines without the exit code.
 */
#include "cli/check_command.h"

#include "cli/cli_output.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace {

// JSON strings must be UTF-8; file names and sections may be any bytes.
std::string JsonLine(const nlohmann::ordered_json& object)
{
    // An indent of -1 keeps the object on one line. The replace handler puts a substitute for
    // invalid UTF-8, where the default one would throw.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void PrintFinding(const std::string& file, const ScenarioFinding& finding, bool json,
                  std::ostream& out)
{
    if (json) {
        out << JsonLine({{"file", file},
                         {"line", finding.line},
                         {"section", finding.section},
                         {"key", finding.key},
                         {"message", finding.what}})
            << "\n";
        return;
    }
    // With section "Scene1" and key "hold" the line goes on as "[Scene1] hold: what"; without a
    // key it is "[Scene1]: what".
    out << file << ":" << finding.line << ": ";
    if (!finding.section.empty())
        out << "[" << finding.section << "]" << (finding.key.empty() ? "" : " ");
    out << finding.key << ": " << finding.what << "\n";
}

// A file that cannot be used at all: the line says so without a line number
// when there is none to give.
void PrintUnusable(const std::string& file, const std::string& what, std::size_t line, bool json,
                   std::ostream& out)
{
    if (json) {
        // The unknown fields are null instead of left out, so a reader of the output finds the
        // same five keys as for a finding.
        nlohmann::ordered_json object = {{"file", file},
                                         {"line", nullptr},
                                         {"section", nullptr},
                                         {"key", nullptr},
                                         {"message", what}};
        if (line != 0)
            object["line"] = line;
        out << JsonLine(object) << "\n";
        return;
    }
    out << file << ":";
    if (line != 0)
        out << line << ":";
    out << " " << what << "\n";
}

int CheckFile(const std::string& file, bool json, std::ostream& out)
{
    Scenario scenario;
    ScenarioFindings findings;
    std::string reason;
    const ScenarioReadResult read = ReadScenarioFile(file, scenario, &reason, &findings);
    switch (read.outcome) {
    case ScenarioRead::Unreadable:
        PrintUnusable(file, "cannot be read: " + reason, 0, json, out);
        return EXIT_UNUSABLE;
    case ScenarioRead::NotScenario:
        PrintUnusable(file, NOT_A_SCENARIO, 1, json, out);
        return EXIT_UNUSABLE;
    case ScenarioRead::Read:
        break;
    }
    for (const ScenarioFinding& finding : findings)
        PrintFinding(file, finding, json, out);
    return findings.empty() ? EXIT_CLEAN : EXIT_PROBLEMS;
}

} // namespace

void PrintFindings(const std::string& file, const ScenarioFindings& findings, std::ostream& out)
{
    for (const ScenarioFinding& finding : findings)
        PrintFinding(file, finding, false, out);
}

int RunCheck(const std::vector<std::string>& files, bool json, std::ostream& out, std::ostream&)
{
    int result = EXIT_CLEAN;
    // A bad file does not stop the rest. The exit codes rise with severity, so results 1, 2 and 0
    // give 2.
    for (const std::string& file : files)
        result = std::max(result, CheckFile(file, json, out));
    return result;
}
