#pragma once

// What a service manager (systemd, with Type=notify) hears of a running
// show: that it is ready, its state as one line for `systemctl status`,
// and, when it keeps a watchdog, a sign of life from the show's loop, so
// that a loop that hangs is restarted. Outside such a service
// (NOTIFY_SOCKET unset) nothing is sent.
#include <cstdint>
#include <string>

class ServiceNotifier
{
public:
    ServiceNotifier();

    // The show runs or waits for its port: ready (again, after a reload),
    // with its state; later calls only change the state.
    void Ready(const std::string& status);
    void Status(const std::string& status);
    // Called by the loop at each of its turns: a ping when one is due.
    void Alive();
    // Reading the show and the settings again, until the next Ready.
    void Reloading();
    void Stopping();

private:
    void Send(const std::string& message);

    bool ready = false;
    std::string status;
    // Half the watchdog's time: the pings' interval, 0 without a watchdog.
    int64_t pingIntervalNs = 0;
    int64_t lastPingNs = 0;
    bool pinged = false;
};
