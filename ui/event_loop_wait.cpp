#include "ui/event_loop_wait.h"

#include "link/wait.h"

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
}

ServeEventsWhileWaiting::ServeEventsWhileWaiting()
{
    SetRealWaitFunction(WaitServingEvents);
}

ServeEventsWhileWaiting::~ServeEventsWhileWaiting()
{
    SetRealWaitFunction(nullptr);
}
