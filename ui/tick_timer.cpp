/*
 * Keeps a one-shot timer going: StartTicks arms it, then each Notify arms the next shot before
 * passing the tick on.
 */
#include "ui/tick_timer.h"

TickTimer::TickTimer(int periodMilliseconds, TickSchedule::Clock clock)
    : schedule(periodMilliseconds, std::move(clock))
{
}

void TickTimer::StartTicks()
{
    StartOnce(schedule.Start());
}

void TickTimer::Notify()
{
    StartOnce(schedule.Advance());
    wxTimer::Notify();
}
