#pragma once

// What reading a scenario file notices besides the scenario itself: rows
// where reading stops, values the boards will receive otherwise than typed,
// parts of the file that are ignored. Each finding names the line it is
// about, so that an editor can jump to it. Nothing here changes how a file
// is read.

#include <cstddef>
#include <string>
#include <vector>

class IniSnapshot;

struct ScenarioFinding
{
    // The line (from 1) the finding is about.
    std::size_t line = 0;
    // The section as the program looks it up ("Scene3", "Inputs") or, for a
    // section it does not look up, as written; empty outside any section.
    std::string section;
    // Empty when the finding is about a whole section.
    std::string key;
    std::string what;

    bool operator==(const ScenarioFinding& other) const
    {
        return line == other.line && section == other.section && key == other.key &&
               what == other.what;
    }
};

using ScenarioFindings = std::vector<ScenarioFinding>;

// The number of a section named "Scene" and a number as the reader looks
// it up (no leading zero), from its folded name; 0 for any other section.
// Numbers too long to matter give INT_MAX.
int SceneSectionNumber(const std::string& foldedName);

// The findings about the file's layout: sections and keys that are never
// read (unknown ones, a second section or key of a name, scenes past the
// last, keys outside any section).
void AddLayoutFindings(const IniSnapshot& file, ScenarioFindings& findings);
