#pragma once

// `run FILE [--from N]`: the show runs as the window's Transfer / run does,
// on a loop of its own, until SIGINT or SIGTERM.
#include "cli/port_options.h"

#include <ostream>
#include <string>

// Runs the scenario from the scene at position `from` (1 the first). A port
// that is missing or lost is tried again every second; a file changed by
// another program is read again. Returns 0 once stopped by a signal, 2 when
// the file, the scene or the port setting cannot be used.
int RunShowLoop(const std::string& file, int from, const PortOptions& options, std::ostream& err);
