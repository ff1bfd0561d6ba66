#include "remote/remote_control.h"

#include "session/show_session.h"

RemoteControl::RemoteControl(ShowSession& controlled) : session(controlled)
{
    session.AddObserver(*this);
}

RemoteControl::~RemoteControl()
{
    session.RemoveObserver(*this);
    StopOsc();
}

bool RemoteControl::UseOsc(const RemoteSettings& settings, std::string& error)
{
    StopOsc();
    if (settings.oscPort == 0)
        return true;
    OscServerOptions options;
    if (!OscOptionsFrom(settings.oscPort, settings.oscBind.utf8_string(),
                        settings.oscAllow.utf8_string(), options, error))
        return false;
    ShowSession* posted = &session;
    osc = OscServer::Start(
        options,
        [posted](const RunCommand& command, OscServer::Reply reply) {
            posted->Post(command, std::move(reply));
        },
        StateMessages(session.State()), error);
    return osc != nullptr;
}

void RemoteControl::StopOsc()
{
    osc.reset();
}

OscStatistics RemoteControl::OscStatus() const
{
    return osc ? osc->Statistics() : OscStatistics();
}

void RemoteControl::SessionChanged(const SessionState& state)
{
    if (osc)
        osc->StateChanged(StateMessages(state));
    http.StateChanged(state);
}
