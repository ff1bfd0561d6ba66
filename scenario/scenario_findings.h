#pragma once

// What reading a scenario file notices besides the scenario itself: rows
// where reading stops, values the boards will receive otherwise than typed,
// fields whose text is not the number read from it, inputs that go nowhere,
// parts of the file that are ignored. Each finding names the line it is
// about, so that an editor can jump to it. Nothing here changes how a file
// is read.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// Receives findings one at a time; the views live only for the call.
class FindingSink
{
public:
    virtual ~FindingSink() = default;
    virtual void Found(std::size_t line, std::string_view section, std::string_view key,
                       std::string_view what) = 0;
};

// Keeps every finding.
class FindingCollector : public FindingSink
{
public:
    void Found(std::size_t line, std::string_view section, std::string_view key,
               std::string_view what) override;

    ScenarioFindings findings;
};

// Every finding of a scenario file's text, in file order (line by line,
// and on one line in the order a person reads it), from one pass over its
// lines that knows each line's number as it goes: the layout (sections and
// keys that are never read) and the values the read takes, found as the
// reader finds them but without building the scenario. Returns whether the
// text is a scenario at all: empty, or with one of the sections [Scene1] to
// [Scene64], [Inputs] and [Palette]; a text that is none has no findings
// (they would say nothing useful).
bool FindScenarioFindings(std::string_view text, FindingSink& sink);
