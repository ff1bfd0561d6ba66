#pragma once

// `schedule check FILE...` and `schedule next FILE [--days N]`: a schedule's
// problems, and what it runs in the coming days, at the time zone's local
// times (TZ honoured).
#include "scenario/scenario_findings.h"
#include "session/civil_time.h"

#include <ostream>
#include <string>
#include <vector>

// Every problem of each schedule, one a line, as "FILE:LINE: [Section] key:
// what", the days of the coming year on which an entry does not run for the
// sun among them. Returns 0 when nothing was found, 1 when something was, 2
// when a file cannot be read; the highest over the files.
int RunScheduleCheck(const std::vector<std::string>& files, Instant now, std::ostream& out,
                     std::ostream& err);

// What runs now and each start and end of the coming `days`. Returns 0, or
// 2 when the schedule cannot be read or used (its problems on err).
int RunScheduleNext(const std::string& file, int days, Instant now, std::ostream& out,
                    std::ostream& err);

// A schedule's findings as `schedule check` lists them.
void PrintScheduleFindings(const std::string& file, const ScenarioFindings& findings,
                           std::ostream& out);
