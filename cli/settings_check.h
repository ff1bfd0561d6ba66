#pragma once

// What the tool tells about a settings file (lumidrop.ini): values the
// program reads otherwise than they are written. Reading the settings does
// not change; this only tells.
#include "scenario/scenario_findings.h"

#include <string>

// The findings of the settings file at path, as `check` lists them (the
// "baud" key: 0 is 9600 baud, 1 is 115200, and anything else is read as
// 9600, or as 115200 for a text that starts with 1 and goes on). False, with
// the system's reason, when the file cannot be read.
bool CheckSettingsFile(const std::string& path, ScenarioFindings* findings, std::string* reason);

// The same for the text of a settings file already read.
ScenarioFindings CheckSettingsText(std::string text);
