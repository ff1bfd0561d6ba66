#pragma once

// A show session as one player among many on an MQTT broker: it publishes
// its state (retained, on every change) and whether it is online (the
// broker's last will says offline for it), takes the commands of the shared
// table sent to its name, to one of its groups or to all, at once or at the
// time a command names, and replies to each. The show never waits for the
// broker: while it is away the session runs on, and the person is told once.
// Made, used and destroyed on the session's thread.
#include "remote/mqtt_settings.h"
#include "session/session_state.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ShowSession;
class TimedCalls;

class MqttPlayer : private SessionObserver
{
public:
    explicit MqttPlayer(ShowSession& session);
    ~MqttPlayer() override;
    MqttPlayer(const MqttPlayer&) = delete;
    MqttPlayer& operator=(const MqttPlayer&) = delete;

    // Connects as the options say, again when it was on; false, with the
    // reason, when the client cannot be made. A broker that is not there
    // is not a failure: it is tried until it is.
    bool Start(const MqttPlayerOptions& options, std::string& error);
    // Says offline and leaves the broker.
    void Stop();
    bool On() const { return shared != nullptr; }
    // "mqtt://broker:1883 as shop-1, groups windows".
    std::string Description() const;

    // What the person is to be told, each said once, oldest first: the
    // broker reached, away (once for each time it goes), back.
    std::vector<std::string> TakeNotices();
    // Called on the network thread when a notice waits, so that a front
    // end can wake its loop to take it.
    void SetNoticeWaker(std::function<void()> wake);

    struct Shared;

private:
    void SessionChanged(const SessionState& state) override;

    ShowSession& session;
    std::string description;
    std::function<void()> noticeWaker;
    std::unique_ptr<TimedCalls> timed;
    // What the network thread and pending replies share; replies hold it
    // weakly, so that a reply served after the player went does nothing.
    std::shared_ptr<Shared> shared;
};
