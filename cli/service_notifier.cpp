/*
 * Tells systemd how a show is doing and pings its watchdog at half the allowed time. The last
 * status is kept so that an unchanged one is not sent twice; Reloading clears it with the ready
 * flag, so the next Ready announces both again.
 */
#include "cli/service_notifier.h"

#include "board/tick_schedule.h"

#include <systemd/sd-daemon.h>

ServiceNotifier::ServiceNotifier()
{
    // In microseconds: a watchdog of 30000000 (30 s) gives a ping interval of 15000000000 ns.
    uint64_t watchdogUs = 0;
    // Only the process the manager started is watched (WATCHDOG_PID).
    if (sd_watchdog_enabled(0, &watchdogUs) > 0 && watchdogUs > 0)
        pingIntervalNs = static_cast<int64_t>(watchdogUs) * 1000 / 2;
}

void ServiceNotifier::Send(const std::string& message)
{
    sd_notify(0, message.c_str());
}

void ServiceNotifier::Ready(const std::string& text)
{
    if (ready) {
        Status(text);
        return;
    }
    ready = true;
    status = text;
    Send("READY=1\nSTATUS=" + text);
}

void ServiceNotifier::Status(const std::string& text)
{
    if (text == status)
        return;
    status = text;
    Send("STATUS=" + text);
}

void ServiceNotifier::Alive()
{
    if (pingIntervalNs == 0)
        return;
    // Real time, whatever pace the tool's own clock keeps.
    const int64_t now = MonotonicNanoseconds();
    // The first call pings at once, since lastPingNs holds no real time yet.
    if (pinged && now - lastPingNs < pingIntervalNs)
        return;
    pinged = true;
    lastPingNs = now;
    Send("WATCHDOG=1");
}

void ServiceNotifier::Reloading()
{
    ready = false;
    Send("RELOADING=1\nMONOTONIC_USEC=" + std::to_string(MonotonicNanoseconds() / 1000));
    // Ready sends the state along again.
    status.clear();
}

void ServiceNotifier::Stopping()
{
    Send("STOPPING=1");
}
