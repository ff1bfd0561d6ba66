/*
 * Turns a sequence's remaining time into a progress dialog's bar and text. The constructor fixes
 * the range; each BeforeStep then measures progress against it, passes on a cancel and drops the
 * dialog once the sequence is closing or done.
 */
#include "ui/program_progress.h"

#include <algorithm>
#include <climits>

namespace {

int Clamped(long long milliseconds)
{
    return static_cast<int>(std::clamp<long long>(milliseconds, 0, INT_MAX));
}

} // namespace

ProgramProgress::ProgramProgress(wxWindow* parent, const Scenario& shown, BoardSequence& program)
    : scenario(shown), sequence(program), range(std::max(Clamped(program.RemainingMs()), 1))
{
    dialog = std::make_unique<wxProgressDialog>("Programming Lumidrops", Text(), range, parent,
                                                wxPD_APP_MODAL | wxPD_CAN_ABORT);
}

wxString ProgramProgress::Text() const
{
    const int count = static_cast<int>(scenario.scenes.size());
    const int position = std::clamp(sequence.Scene(), 0, std::max(count - 1, 0));
    const wxString name = position < count ? scenario.scenes[position].name : wxString();
    // Rounds up, so a started second still counts: 61200 ms gives 62 seconds, shown as 1:02.
    const int seconds = Clamped((sequence.RemainingMs() + 999) / 1000);
    return wxString::Format("Programming scene %d of %d: %s\nTime left: %d:%02d", position + 1,
                            count, name, seconds / 60, seconds % 60);
}

void ProgramProgress::BeforeStep()
{
    if (dialog && !sequence.Done() && !sequence.Closing()) {
        // The bar never reaches its end: there the dialog would wait for
        // the person to close it.
        const int value = std::min(range - Clamped(sequence.RemainingMs()), range - 1);
        // Update returns false after Cancel. The lower bound of 0 covers a remaining time that
        // exceeds the range.
        if (!dialog->Update(std::max(value, 0), Text()))
            sequence.Stop();
    }
    // Tested again because Stop above may have changed the sequence's state.
    if (sequence.Done() || sequence.Closing())
        dialog.reset();
}
