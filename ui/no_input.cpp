/*
 * Blocks input through a wxWindowDisabler and writes the earlier status text back once the block
 * is lifted.
 */
#include "ui/no_input.h"

#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

void KeepStatusWhile(wxFrame& window, const std::function<void()>& release)
{
    const wxString status =
        window.GetStatusBar() ? window.GetStatusBar()->GetStatusText(0) : wxString();
    release();
    if (window.GetStatusBar())
        window.SetStatusText(status, 0);
}

NoInput::NoInput(wxFrame& window) : frame(window), disabler(std::make_unique<wxWindowDisabler>())
{
}

NoInput::~NoInput()
{
    // Reset here because the member's own destruction would come after the text is restored.
    KeepStatusWhile(frame, [this] { disabler.reset(); });
}
