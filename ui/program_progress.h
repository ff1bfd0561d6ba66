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
// ending, whose message takes its place.
class ProgramProgress
{
public:
    ProgramProgress(wxFrame* parent, const Scenario& shown, BoardSequence& program);
    ~ProgramProgress();
    ProgramProgress(const ProgramProgress&) = delete;
    ProgramProgress& operator=(const ProgramProgress&) = delete;

    // Brings the dialog up to date before the sequence's next step.
    void BeforeStep();

private:
    wxString Text() const;
    // The dialog goes, the window takes input again and keeps its status.
    void Close();

    wxFrame* frame;
    const Scenario& scenario;
    BoardSequence& sequence;
    // The whole sequence's time, the bar's range.
    int range;
    std::unique_ptr<wxProgressDialog> dialog;
};
