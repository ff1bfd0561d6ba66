/*
 * Ties the HTTP server to one show session. Use turns the settings into server options, and
 * UseOptions loads the paired devices and starts the server with a poster that puts commands into
 * the session. StateChanged passes each new state on as JSON text, and NewPairingLink joins a
 * fresh code to the server's address. The session must outlive this object, which keeps a
 * reference to it.
 */
#include "remote/http_remote.h"

#include "remote/state_json.h"
#include "scenario/file_name.h"
#include "session/program_directories.h"
#include "session/show_session.h"

#include <algorithm>

namespace {

std::string StateText(const SessionState& state)
{
    // Text that is not valid UTF-8 is replaced; by default dump would throw on it.
    return StateJson(state).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

HttpRemote::HttpRemote(ShowSession& controlled)
    : session(controlled),
      devices(std::make_unique<PairedDevices>(RemoteDevicesPath(FileNameBytes(UserSettingsPath()))))
{
}

HttpRemote::~HttpRemote()
{
    Stop();
}

void HttpRemote::SetDevicesFile(const std::string& path)
{
    // A running server holds a reference to the current object, so it must not be exchanged then.
    if (!server)
        devices = std::make_unique<PairedDevices>(path);
}

bool HttpRemote::Use(const RemoteSettings& settings, std::string& error)
{
    // Stopped first, so that the remote is off whichever way this returns.
    Stop();
    if (settings.httpPort == 0)
        return true;
    HttpServerOptions options;
    if (!HttpOptionsFrom(settings.httpPort, settings.httpBind.utf8_string(),
                         FileNameBytes(settings.httpsCert), FileNameBytes(settings.httpsKey),
                         options, error))
        return false;
    // Within what one process's descriptors allow.
    options.connectionLimit = static_cast<int>(std::clamp(settings.httpConnections, 1L, 1000L));
    return UseOptions(options, error);
}

bool HttpRemote::UseOptions(const HttpServerOptions& options, std::string& error)
{
    Stop();
    std::string reason;
    // Without a readable device list the server does not start.
    if (!devices->Load(&reason)) {
        error = reason;
        return false;
    }
    ShowSession* posted = &session;
    server = HttpServer::Start(
        options, *devices, pairing,
        [posted](const RunCommand& command, HttpServer::CommandReply reply) {
            posted->Post(command, [posted, reply](const CommandResult& result) {
                // Done only in the session's turn, where its state may be read;
                // a refusal needs none (and may come as the session ends).
                reply(result, result.Done() ? StateText(posted->State()) : std::string());
            });
        },
        StateText(session.State()), error);
    return server != nullptr;
}

void HttpRemote::Stop()
{
    pairing.Withdraw();
    server.reset();
}

void HttpRemote::StateChanged(const SessionState& state)
{
    if (server)
        server->StateChanged(StateText(state));
}

std::string HttpRemote::NewPairingLink(RemoteRole role)
{
    if (!server)
        return {};
    const std::string code = pairing.NewCode(role);
    if (code.empty())
        return {};
    // Browsers do not send the part after '#' to the server, so the code is not in the requested
    // URL.
    return server->BaseUrl() + "/pair#" + code;
}
