#pragma once

// Remote control of one show session, for a front end to own: the OSC server
// started and stopped from the settings, fed with the session's state and
// posting into the session. Made, used and destroyed on the session's
// thread; the server has a thread of its own.
#include "remote/http_remote.h"
#include "remote/osc_server.h"
#include "session/session_state.h"
#include "session/settings.h"

#include <memory>
#include <string>

class ShowSession;

class RemoteControl : private SessionObserver
{
public:
    explicit RemoteControl(ShowSession& session);
    ~RemoteControl() override;
    RemoteControl(const RemoteControl&) = delete;
    RemoteControl& operator=(const RemoteControl&) = delete;

    // OSC as the settings ask: off for port 0, else (again) on. False, with
    // the sentence that says why, when it cannot be on; it is off then.
    bool UseOsc(const RemoteSettings& settings, std::string& error);
    void StopOsc();
    bool OscOn() const { return osc != nullptr; }
    // Where OSC listens ("127.0.0.1:9000"), the subscribers and the counts.
    OscStatistics OscStatus() const;

    // The HTTP API and the phone page, with the devices paired with it.
    HttpRemote& Http() { return http; }

private:
    void SessionChanged(const SessionState& state) override;

    ShowSession& session;
    std::unique_ptr<OscServer> osc;
    HttpRemote http{session};
};
