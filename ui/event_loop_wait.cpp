#include "ui/event_loop_wait.h"

#include "link/wait.h"

#include <chrono>
#include <thread>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

namespace {

// The toolkit's timers wake the loop a millisecond or so late, and ending
// the loop takes a little more: the loop ends this much early, and the rest
// of the pause is slept to the deadline.
constexpr int LOOP_ENDS_EARLY_MS = 2;

} // namespace

void WaitServingEvents(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    if (milliseconds > LOOP_ENDS_EARLY_MS) {
        wxGUIEventLoop loop;
        wxTimer end;
        end.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.ScheduleExit(); });
        end.StartOnce(milliseconds - LOOP_ENDS_EARLY_MS);
        loop.Run();
    }
    // The loop leaves posted events to its idle time, which a short pause
    // may not have had.
    wxTheApp->ProcessPendingEvents();
    // The pause lasts no less than asked, and hardly more.
    std::this_thread::sleep_until(deadline);
}

ServeEventsWhileWaiting::ServeEventsWhileWaiting()
{
    SetRealWaitFunction(WaitServingEvents);
}

ServeEventsWhileWaiting::~ServeEventsWhileWaiting()
{
    SetRealWaitFunction(nullptr);
}
