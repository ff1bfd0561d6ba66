#pragma once

// Reading a scenario file into the model. Every value is looked up with the
// INI library's rules (first section of a name, first key in it, lines read
// in pieces of 511 bytes, blanks and enclosing quotes removed), from one
// read of the file. Nothing here shows a message.

#include "scenario/scenario_model.h"

#include <string>
#include <string_view>

// Replaces the scenes and input functions of scenario with the file's and
// sets the custom colours the file gives; the others keep their values.
// Every missing or unusable value takes its default and at least one scene
// results. Each scene's rows end with one empty row, as a scene grid's do.
// False when the file cannot be read (missing, no permission, not
// a file): scenario is then unchanged and error, when given, holds the
// system's reason.
bool ReadScenarioFile(const std::string& path, Scenario& scenario,
                      std::string* error = nullptr);

// The same for a file's text already in memory.
void ReadScenarioText(std::string_view text, Scenario& scenario);
