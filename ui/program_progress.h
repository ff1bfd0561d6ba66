#pragma once

#include "board/board_sequence.h"
#include "scenario/scenario_model.h"

#include <memory>

#include <wx/progdlg.h>

class wxWindow;

// The progress of Program in the toolkit's application-modal progress
// dialog: the scene being sent, a bar and the time left, reckoned from the
// bytes still to send at the line's rate and the pauses still to come. Its
// Cancel button stops the sequence; the dialog goes before the sequence's
// ending, whose message takes its place.
class ProgramProgress
{
public:
    ProgramProgress(wxWindow* parent, const Scenario& shown, BoardSequence& program);

    // Brings the dialog up to date before the sequence's next step.
    void BeforeStep();

private:
    wxString Text() const;

    const Scenario& scenario;
    BoardSequence& sequence;
    // The whole sequence's time, the bar's range.
    int range;
    std::unique_ptr<wxProgressDialog> dialog;
};
