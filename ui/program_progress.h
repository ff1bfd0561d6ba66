#pragma once

#include "board/board_sequence.h"
#include "scenario/scenario_model.h"

#include <memory>

#include <wx/progdlg.h>

class wxFrame;

// The progress of Program in the toolkit's application-modal progress
// dialog: the scene being sent, a bar and the time left, reckoned from the
// bytes still to send at the line's rate and the pauses still to come. Its
// Cancel button stops the sequence; the dialog goes before the sequence's
// ending, whose message takes its place. It is brought up to date at most
// ten times a second, in the pauses: each update lays the dialog out and
// serves the event loop, and the bar cannot show more.
class ProgramProgress
{
public:
    ProgramProgress(wxFrame* parent, const Scenario& shown, BoardSequence& program);
    ~ProgramProgress();
    ProgramProgress(const ProgramProgress&) = delete;
    ProgramProgress& operator=(const ProgramProgress&) = delete;

    // Brings the dialog up to date as the sequence's next step starts.
    void BeforeStep();

private:
    wxString Text() const;
    void ShowInThePause(int value, const wxString& text);
    // The dialog goes, the window takes input again and keeps its status.
    void Close();

    wxFrame* frame;
    const Scenario& scenario;
    BoardSequence& sequence;
    // The whole sequence's time, the bar's range.
    int range;
    bool updated = false;
    long long lastRemainingMs = 0;
    std::unique_ptr<wxProgressDialog> dialog;
    // Posted updates that find it gone do nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
