#pragma once

#include "scenario/reporter.h"

class LumidropFrame;

// The core's reports as the main window shows them: status field 0, the
// busy cursor, message boxes owned by the window.
class WindowReporter : public Reporter
{
public:
    explicit WindowReporter(LumidropFrame& shownIn) : frame(shownIn) { }

    void Status(const wxString& text) override;
    void Busy(bool busy) override;
    void Message(const wxString& message, const wxString& caption, Severity severity) override;
    bool Ask(const wxString& question, const wxString& caption) override;

private:
    LumidropFrame& frame;
};
