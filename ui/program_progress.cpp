#include "ui/program_progress.h"

#include "ui/no_input.h"

#include <algorithm>
#include <climits>

#include <wx/frame.h>

namespace {

// At most ten updates a second of the line's time, which passes no faster
// than the real one.
constexpr long long UPDATE_INTERVAL_MS = 100;

int Clamped(long long milliseconds)
{
    return static_cast<int>(std::clamp<long long>(milliseconds, 0, INT_MAX));
}

} // namespace

ProgramProgress::ProgramProgress(wxFrame* parent, const Scenario& shown, BoardSequence& program)
    : frame(parent), scenario(shown), sequence(program),
      range(std::max(Clamped(program.RemainingMs()), 1))
{
    dialog = std::make_unique<wxProgressDialog>("Programming Lumidrops", Text(), range, parent,
                                                wxPD_APP_MODAL | wxPD_CAN_ABORT);
}

ProgramProgress::~ProgramProgress()
{
    alive.reset();
    Close();
}

void ProgramProgress::Close()
{
    if (dialog)
        KeepStatusWhile(*frame, [this] { dialog.reset(); });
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
        if (dialog->WasCancelled())
            sequence.Stop();
        const long long remaining = sequence.RemainingMs();
        if (!updated || lastRemainingMs - remaining >= UPDATE_INTERVAL_MS) {
            updated = true;
            lastRemainingMs = remaining;
            // The bar never reaches its end: there the dialog would wait
            // for the person to close it.
            const int value = std::max(std::min(range - Clamped(remaining), range - 1), 0);
            ShowInThePause(value, Text());
        }
    }
    if (sequence.Done() || sequence.Closing())
        Close();
}

void ProgramProgress::ShowInThePause(int value, const wxString& text)
{
    // An update lays the dialog out and serves the event loop: done in the
    // loop of the pause after the step, it costs the line nothing. Posted
    // before the step, it is handled once the step is done.
    frame->CallAfter([this, value, text, guard = std::weak_ptr<bool>(alive)] {
        if (guard.expired() || !dialog)
            return;
        if (!dialog->Update(value, text))
            sequence.Stop();
    });
}
