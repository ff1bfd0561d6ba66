#pragma once

// The problems of a show where the tool does something else with it: a few
// of them, and where to see them all. `check` lists every one.
#include "scenario/scenario_findings.h"

#include <cstddef>
#include <ostream>
#include <string>

// How many findings `run` prints at a start or a reload.
constexpr std::size_t FINDINGS_SHOWN = 10;

// The first FINDINGS_SHOWN findings as `check` lists them, then one line
// for the rest: "and 16,374 more (lumidrop-cli check FILE lists them)".
void PrintFirstFindings(const std::string& file, const ScenarioFindings& findings,
                        std::ostream& out);

// One line for all of them, when there are any.
void PrintFindingsCount(const std::string& file, const ScenarioFindings& findings,
                        std::ostream& out);

// 16374 as "16,374".
std::string GroupedNumber(std::size_t number);
