#include "ui/event_loop_wait.h"

#include "link/wait.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/utils.h>
#include <wx/timer.h>

void WaitServingEvents(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    // A timer never fires early, so the loop ends no sooner than asked.
    wxGUIEventLoop loop;
    wxTimer end;
    end.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.ScheduleExit(); });
    end.StartOnce(milliseconds);
    loop.Run();
    // The loop leaves posted events to its idle time, which a short pause
    // may not have had.
    wxTheApp->ProcessPendingEvents();
}

ServeEventsWhileWaiting::ServeEventsWhileWaiting()
{
    SetRealWaitFunction(WaitServingEvents);
}

ServeEventsWhileWaiting::~ServeEventsWhileWaiting()
{
    SetRealWaitFunction(nullptr);
}

void KeepStatusWhile(wxFrame& window, const std::function<void()>& release)
{
    const wxString status =
        window.GetStatusBar() ? window.GetStatusBar()->GetStatusText(0) : wxString();
    release();
    if (window.GetStatusBar())
        window.SetStatusText(status, 0);
}

NoInput::NoInput(wxFrame& window) : frame(window), disabler(new wxWindowDisabler)
{
}

NoInput::~NoInput()
{
    KeepStatusWhile(frame, [this] { delete disabler; });
}
