#pragma once

// The board commands' reports without a window: the status texts and the
// messages as lines on standard error, what the window shows on its status
// bar and in its message boxes.
#include "board/board_operations.h"
#include "scenario/reporter.h"

#include <ostream>

class ToolReporter : public Reporter
{
public:
    explicit ToolReporter(std::ostream& to) : err(to) { }

    // Each new status text as a line.
    void Status(const wxString& text) override;
    void Busy(bool) override { }
    // "lumidrop-cli: " and the message, its further lines indented.
    void Message(const wxString& message, const wxString& caption, Severity severity) override;
    // Nobody is there to answer.
    bool Ask(const wxString&, const wxString&) override { return false; }

    // Status texts are kept, not printed (a progress line stands for them).
    bool quietStatus = false;
    // Messages are dropped too: a port being retried fails again every
    // second, and once was said.
    bool quietMessages = false;
    // An error was reported since the last reset of this flag.
    bool errorReported = false;
    wxString status;

private:
    std::ostream& err;
};

// The view of a tool's board commands: nothing to show, and no automatic
// transfer to switch off.
class ToolView : public BoardView
{
public:
    void ShowScene(int) override { }
    bool PortFailed(bool) override { return false; }
};
