#pragma once

// Reads schedule.ini through the INI library and says what is wrong with it,
// each problem with its line, as `lumidrop-cli schedule check` lists them.
#include "scenario/scenario_findings.h"
#include "session/schedule.h"

#include <string>

enum class ScheduleRead
{
    // Read; usable unless a finding says it is not.
    READ,
    UNREADABLE,
};

struct ScheduleReadResult
{
    ScheduleRead outcome = ScheduleRead::READ;
    // The system's reason when unreadable.
    std::string reason;
    // It can be followed: entries and times make sense (their shows are
    // looked at only when they start).
    bool usable = false;

    explicit operator bool() const { return outcome == ScheduleRead::READ && usable; }
};

// The file's problems: layout, values, and what it needs that is missing.
// A problem that makes the schedule unusable says so by `usable`.
ScheduleReadResult ReadSchedule(const std::string& path, Schedule* schedule,
                                ScenarioFindings* findings);

// The same for the file's text already read; `path` places the shows.
ScheduleReadResult ReadScheduleText(const std::string& path, const std::string& text,
                                    Schedule* schedule, ScenarioFindings* findings);

// The problems of a schedule read without fault that show only against the
// world: shows that cannot be read or lack the scene, and the days within
// [from, from + days) on which an entry does not run because of the sun.
void AddScheduleWorldFindings(const Schedule& schedule, Instant from, int days,
                              const TimeZone& zone, ScenarioFindings* findings);
