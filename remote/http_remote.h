#pragma once

// The HTTP remote of one show session, for RemoteControl to own: the server
// started and stopped from the settings, fed with the session's state and
// posting into the session, the devices paired with it and the pairing
// codes. Made, used and destroyed on the session's thread; the server has
// threads of its own.
#include "remote/http_server.h"
#include "remote/paired_devices.h"
#include "remote/pairing_codes.h"
#include "session/session_state.h"
#include "session/settings.h"

#include <memory>
#include <string>

class ShowSession;

class HttpRemote
{
public:
    // The devices are those of remote-devices.ini beside the user's
    // lumidrop.ini until SetDevicesFile names another.
    explicit HttpRemote(ShowSession& session);
    ~HttpRemote();
    HttpRemote(const HttpRemote&) = delete;
    HttpRemote& operator=(const HttpRemote&) = delete;

    // The paired devices are kept in `path` from now on; with the server
    // off only.
    void SetDevicesFile(const std::string& path);

    // HTTP as the settings ask: off for port 0, else (again) on. False, with
    // the sentence that says why, when it cannot be on; it is off then.
    bool Use(const RemoteSettings& settings, std::string& error);
    // For tests and benchmarks: options of their own (a port of 0 takes a
    // free one).
    bool UseOptions(const HttpServerOptions& options, std::string& error);
    void Stop();
    bool On() const { return server != nullptr; }
    HttpServer* Server() { return server.get(); }

    void StateChanged(const SessionState& state);

    // A fresh one-time code for a device of `role`, as the link a phone
    // opens: "http://192.168.1.5:8080/pair#<code>"; empty when the server is
    // off or no code can be made.
    std::string NewPairingLink(RemoteRole role);

    PairedDevices& Devices() { return *devices; }
    PairingCodes& Pairing() { return pairing; }

private:
    ShowSession& session;
    std::unique_ptr<PairedDevices> devices;
    PairingCodes pairing;
    std::unique_ptr<HttpServer> server;
};
