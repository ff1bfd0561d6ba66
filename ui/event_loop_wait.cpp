#include "ui/event_loop_wait.h"

#include "link/wait.h"

#include <wx/app.h>
#include <wx/evtloop.h>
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
