#pragma once

// The coming days of a schedule as lines: what runs now, then each start and
// end with its local time, the show and the scene, the sun's times worked
// out, and the days an entry does not run. `lumidrop-cli schedule next`
// prints them and the window's Schedule dialog lists them.
#include "scenario/scenario_findings.h"
#include "session/schedule_plan.h"

#include <string>
#include <vector>

// A line that starts no show.
constexpr int NO_SHOW_ENTRY = -2;

struct ScheduleLine
{
    std::string text;
    // The entry whose show the line starts (IDLE_ENTRY for the idle
    // show), or NO_SHOW_ENTRY.
    int entry = NO_SHOW_ENTRY;
};

std::vector<ScheduleLine> ScheduleListing(SchedulePlan& plan, Instant from, int days);

// "Fri 2027-12-24 16:02 CET".
std::string LocalTimeText(const TimeZone& zone, Instant instant);

// "window.cfg from scene 1"; for the idle one without a show, what the
// boards do.
std::string ShowText(const Schedule& schedule, int entry);

// A problem of a schedule file as a line: "FILE:LINE: [Section] key: what".
std::string ScheduleFindingLine(const std::string& file, const ScenarioFinding& finding);
