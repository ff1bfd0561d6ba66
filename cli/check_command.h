#pragma once

#include "scenario/scenario_findings.h"

#include <ostream>
#include <string>
#include <vector>

// `check FILE... [--config SETTINGS]`: every finding of reading each file,
// and of the settings file when one is given, one a line, as
// "FILE:LINE: [Section] key: what" or, with json, one JSON object a line.
// Returns 0 when nothing was found, 1 when something was, 2 when a file
// cannot be read or is no scenario; the highest over the files.
int RunCheck(const std::vector<std::string>& files, const std::string& settingsFile, bool json,
             std::ostream& out, std::ostream& err);

// The findings of one file as `check` lists them.
void PrintFindings(const std::string& file, const ScenarioFindings& findings, std::ostream& out);
