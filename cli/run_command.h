#pragma once

// `run FILE [--from SCENE]`: the show runs as the window's Transfer / run
// does, on a loop of its own, until SIGINT or SIGTERM (or q on a terminal).
#include "cli/port_options.h"
#include "cli/scene_choice.h"

#include <ostream>
#include <string>

// Runs the scenario from the scene `from` names. A port that is missing or
// lost is tried again every second; a file changed by another program is
// read again; on a terminal, keys step, jump, pause and stop the run.
// Returns 0 once stopped, 2 when the file, the scene or the port setting
// cannot be used.
int RunShowLoop(const std::string& file, const SceneChoice& from, const PortOptions& options,
                std::ostream& err);

// `run --schedule FILE`: the schedule chooses the show and when it runs (see
// session/schedule_driver.h); the rest as for one show. Returns 0 once
// stopped, 2 when the schedule or the port setting cannot be used.
int RunScheduleLoop(const std::string& scheduleFile, const PortOptions& options, std::ostream& err);
