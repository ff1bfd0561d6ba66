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

// The OSC settings a person chose: on or off, the port, and this computer
// only or the local network with the computers that may send. A network
// address set before (one interface's) is kept; otherwise the network means
// every interface.
RemoteSettings ChosenOscSettings(const RemoteSettings& before, bool on, long port, bool network,
                                 const wxString& allow);
// The settings listen beyond this computer.
bool OscOnNetwork(const RemoteSettings& settings);

class RemoteControl : private SessionObserver
{
public:
    explicit RemoteControl(ShowSession& session);
    ~RemoteControl() override;
    RemoteControl(const RemoteControl&) = delete;
    RemoteControl& operator=(const RemoteControl&) = delete;

    // OSC as the settings ask: off for port 0, else (again) on. False, with
    // the sentence that says why, when it cannot be as asked; what was on
    // before stays on then.
    bool UseOsc(const RemoteSettings& settings, std::string& error);
    void StopOsc();
    bool OscOn() const { return osc != nullptr; }
    // Where OSC listens ("127.0.0.1:9000"), the subscribers and the counts.
    OscStatistics OscStatus() const;

    // The HTTP API and the phone page, with the devices paired with it.
    HttpRemote& Http() { return http; }

private:
    void SessionChanged(const SessionState& state) override;

    std::unique_ptr<OscServer> Start(const OscServerOptions& options, std::string& error);

    ShowSession& session;
    std::unique_ptr<OscServer> osc;
    OscServerOptions used;
    HttpRemote http{session};
};
