#pragma once

// What the command-line tool's subcommands share: how a scenario file is
// read and how a failed read is told.
#include "scenario/scenario_reader.h"

#include <ostream>
#include <string>

// Exit codes of every subcommand.
constexpr int EXIT_CLEAN = 0;
constexpr int EXIT_PROBLEMS = 1;
constexpr int EXIT_UNUSABLE = 2;

// Reads path as the program reads it. When the file cannot be read or is no
// scenario, says so on err (why, for an unreadable file) and returns false.
// With keepOnEmpty an empty file is refused too, as a running show is never
// replaced by one.
bool ReadScenarioForTool(const std::string& path, Scenario& scenario, std::ostream& err,
                         ScenarioFindings* findings = nullptr, bool keepOnEmpty = false);

// Says on err why the read of path was not taken, as ReadScenarioForTool
// does, and returns false then; true for a read that was.
bool TellRead(const std::string& path, const ScenarioReadResult& read, std::ostream& err,
              bool keepOnEmpty = false);

// Why a file is no scenario, as one sentence.
extern const char* const NOT_A_SCENARIO;

// A hold time as every subcommand prints it: "5.0", "0.5", and a value the
// file gives more finely ("0.25") as it is.
std::string HoldText(double seconds);

// A scene's name or a finding's text as UTF-8.
std::string Utf8(const wxString& text);
