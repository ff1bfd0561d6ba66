#pragma once

// Reading a scenario file into the model. Every value is looked up with the
// INI library's rules (first section of a name, first key in it, lines read
// in pieces of 511 bytes, blanks and enclosing quotes removed), from one
// read of the file. Nothing here shows a message.

#include "scenario/scenario_findings.h"
#include "scenario/scenario_model.h"

#include <cstddef>
#include <string>
#include <string_view>

// How a read ended.
enum class ScenarioRead
{
    // The scenario holds the file's contents.
    Read,
    // The file could not be read (missing, no permission, a directory).
    Unreadable,
    // The name leads to a FIFO, device or socket, which is never read.
    NotRegularFile,
    // The file holds text but none of a scenario's sections ([Scene1] to
    // [Scene64], [Inputs], [Palette]): whatever it is, it is no scenario,
    // and taking it for an empty one would let the next save overwrite it.
    NotScenario,
};

struct ScenarioReadResult
{
    ScenarioRead outcome = ScenarioRead::Unreadable;
    // The file also holds scenes numbered past MAX_SCENES, which were not
    // read; a scenario saved over the file drops them.
    bool scenesPastLast = false;
    // The file was read and is empty (0 bytes).
    bool emptyFile = false;
    // When Unreadable: the system's reason ("Permission denied").
    std::string reason;
    // When read from a file: FileDigest of its bytes, so that a later look
    // can tell whether they changed.
    std::size_t digest = 0;

    explicit operator bool() const { return outcome == ScenarioRead::Read; }
};

// Replaces the scenes and input functions of scenario with the file's and
// sets the custom colours the file gives; the others keep their values.
// Every missing or unusable value takes its default and at least one scene
// results; an empty file is an empty scenario. Each scene's rows end with
// one empty row, as a scene grid's do. Unless the file is read, scenario is
// unchanged; when it cannot be read, error (when given) holds the system's
// reason.
// findings, when given, receives what the read noticed, in line order
// (see scenario_findings.h); asking for them changes nothing else.
ScenarioReadResult ReadScenarioFile(const std::string& path, Scenario& scenario,
                                    std::string* error = nullptr,
                                    ScenarioFindings* findings = nullptr);

// The same for a file's text already in memory.
ScenarioReadResult ReadScenarioText(std::string_view text, Scenario& scenario,
                                    ScenarioFindings* findings = nullptr);

// The findings of the file, as a read with findings gives them, without
// reading it into a scenario: one pass over the text. The outcome is the
// read's (Read when the findings were found); scenesPastLast is not set.
ScenarioReadResult CheckScenarioFile(const std::string& path, FindingSink& findings,
                                     std::string* error = nullptr);

// What reading the file would give, without reading it into a scenario:
// whether it is a scenario at all and whether it holds scenes past the
// last. Unreadable when it cannot be read (or does not exist).
ScenarioReadResult JudgeScenarioFile(const std::string& path);
