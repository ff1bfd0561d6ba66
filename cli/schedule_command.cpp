/*
 * Checks schedule files for problems and lists what a schedule will run, both from what
 * ReadSchedule fills in. The check adds findings that depend on the date and the time zone, and
 * prints them all to out. The listing prints findings only when they make the schedule unusable,
 * to err, and otherwise writes the lines of a plan. The caller passes in the current time.
 */
#include "cli/schedule_command.h"

#include "cli/cli_output.h"
#include "session/schedule_listing.h"
#include "session/schedule_reader.h"

#include <algorithm>

namespace {

// The coming year, for the days the sun leaves out.
constexpr int CHECKED_DAYS = 366;

// A problem with the system's time zone is told but stops nothing: the zone that came back is used
// all the same.
TimeZone ToolZone(std::ostream& err)
{
    std::string problem;
    TimeZone zone = TimeZone::System(&problem);
    if (!problem.empty())
        err << "lumidrop-cli: " << problem << "\n";
    return zone;
}

int CheckSchedule(const std::string& file, Instant now, const TimeZone& zone, std::ostream& out)
{
    Schedule schedule;
    ScenarioFindings findings;
    const ScheduleReadResult read = ReadSchedule(file, &schedule, &findings);
    if (read.outcome == ScheduleRead::UNREADABLE) {
        out << file << ": cannot be read: " << read.reason << "\n";
        return EXIT_UNUSABLE;
    }
    AddScheduleWorldFindings(schedule, now, CHECKED_DAYS, zone, &findings);
    // Puts the findings of the reading and of the date check into one order by line; being stable,
    // it keeps several findings on one line in the order they had.
    std::stable_sort(
        findings.begin(), findings.end(),
        [](const ScenarioFinding& a, const ScenarioFinding& b) { return a.line < b.line; });
    PrintScheduleFindings(file, findings, out);
    return findings.empty() ? EXIT_CLEAN : EXIT_PROBLEMS;
}

} // namespace

void PrintScheduleFindings(const std::string& file, const ScenarioFindings& findings,
                           std::ostream& out)
{
    for (const ScenarioFinding& finding : findings)
        out << ScheduleFindingLine(file, finding) << "\n";
}

int RunScheduleCheck(const std::vector<std::string>& files, Instant now, std::ostream& out,
                     std::ostream& err)
{
    const TimeZone zone = ToolZone(err);
    // A file that cannot be read does not end the loop: results of 0, 2 and 1 still check all
    // three files and return 2.
    int result = EXIT_CLEAN;
    for (const std::string& file : files)
        result = std::max(result, CheckSchedule(file, now, zone, out));
    return result;
}

int RunScheduleNext(const std::string& file, int days, Instant now, std::ostream& out,
                    std::ostream& err)
{
    Schedule schedule;
    ScenarioFindings findings;
    const ScheduleReadResult read = ReadSchedule(file, &schedule, &findings);
    if (read.outcome == ScheduleRead::UNREADABLE) {
        err << "lumidrop-cli: " << file << ": cannot be read: " << read.reason << "\n";
        return EXIT_UNUSABLE;
    }
    // Findings alone do not stop the listing; a usable schedule that has some is listed without a
    // word about them.
    if (!read.usable) {
        PrintScheduleFindings(file, findings, err);
        err << "lumidrop-cli: " << file << ": the schedule cannot be used\n";
        return EXIT_UNUSABLE;
    }
    SchedulePlan plan(schedule, ToolZone(err));
    for (const ScheduleLine& line : ScheduleListing(plan, now, days))
        out << line.text << "\n";
    return EXIT_CLEAN;
}
