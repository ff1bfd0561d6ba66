/*
 * Ties one show session to its OSC server and its HTTP remote: commands from OSC are posted into
 * the session, and the state the session reports goes out to both. A null osc means that OSC is
 * off. The options of the last server UseOsc started as asked are kept in used, so that a failed
 * change can go back to them.
 */
#include "remote/remote_control.h"

#include "session/show_session.h"

RemoteSettings ChosenOscSettings(const RemoteSettings& before, bool on, long port, bool network,
                                 const wxString& allow)
{
    RemoteSettings chosen = before;
    chosen.kept = true;
    chosen.oscPort = on ? port : 0;
    chosen.oscAllow = allow.Strip(wxString::both);
    if (!network)
        chosen.oscBind = DEFAULT_OSC_BIND;
    else if (!OscOnNetwork(before))
        chosen.oscBind = "0.0.0.0";
    return chosen;
}

// An address that does not parse counts as the network; an empty one does not.
bool OscOnNetwork(const RemoteSettings& settings)
{
    NetworkAddress address;
    const std::string bind = settings.oscBind.utf8_string();
    return !bind.empty() && !(NetworkAddress::Parse(bind, 0, address) && address.IsLoopback());
}

RemoteControl::RemoteControl(ShowSession& controlled) : session(controlled)
{
    session.AddObserver(*this);
}

RemoteControl::~RemoteControl()
{
    // Leaves the session before the server goes, so that no state change is reported to an object
    // being destroyed.
    session.RemoveObserver(*this);
    StopOsc();
}

bool RemoteControl::UseOsc(const RemoteSettings& settings, std::string& error)
{
    if (settings.oscPort == 0) {
        StopOsc();
        return true;
    }
    OscServerOptions options;
    // Checked while the old server still runs, so settings refused here leave it untouched.
    if (!OscOptionsFrom(settings.oscPort, settings.oscBind.utf8_string(),
                        settings.oscAllow.utf8_string(), options, error))
        return false;
    // The port it holds may be the one asked for.
    const bool wasOn = OscOn();
    StopOsc();
    osc = Start(options, error);
    if (osc) {
        used = options;
        return true;
    }
    // The restart has an error text of its own, so that the caller's keeps the reason the new
    // settings failed. If the restart fails too, OSC stays off.
    std::string again;
    if (wasOn)
        osc = Start(used, again);
    return false;
}

std::unique_ptr<OscServer> RemoteControl::Start(const OscServerOptions& options, std::string& error)
{
    ShowSession* posted = &session;
    return OscServer::Start(
        options,
        [posted](const RunCommand& command, OscServer::Reply reply) {
            posted->Post(command, std::move(reply));
        },
        StateMessages(session.State()), error);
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
