#pragma once

#include "board/tick_schedule.h"

#include <wx/timer.h>

// The window's periodic tick as a one-shot timer set anew before each tick
// to the time left to the next deadline of its grid, so that ticks keep
// time where the toolkit's repeating timer lets lateness add up. It is set
// again before the tick is handled: a tick that waits in a dialog does not
// hold back the ones after it.
class TickTimer : public wxTimer
{
public:
    explicit TickTimer(int periodMilliseconds, TickSchedule::Clock clock = MonotonicNanoseconds);

    // The grid starts now; the first tick comes one period later.
    void StartTicks();

    void Notify() override;

private:
    TickSchedule schedule;
};
