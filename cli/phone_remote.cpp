/*
 * Checks the HTTP remote's settings, starts the remote beside the show and prints pairing codes on
 * the error stream. The check is separate from the start, so unusable settings can be refused
 * early. Once the show is starting, a failure is only reported: nothing is returned and the caller
 * carries on.
 */
#include "cli/phone_remote.h"

#include "remote/qr_code.h"
#include "scenario/file_name.h"

bool CheckPhoneRemote(const RemoteSettings& settings, std::ostream& err)
{
    // Port 0 means HTTP is off, so a bad address or certificate setting does not matter then.
    if (settings.httpPort == 0)
        return true;
    // Only the verdict counts here; the parsed options are dropped, and the start works from the
    // settings again.
    HttpServerOptions checked;
    std::string error;
    if (!HttpOptionsFrom(settings.httpPort, settings.httpBind.utf8_string(),
                         FileNameBytes(settings.httpsCert), FileNameBytes(settings.httpsKey),
                         checked, error)) {
        err << "lumidrop-cli: " << error << "\n";
        return false;
    }
    return true;
}

void PrintPairing(HttpRemote& http, RemoteRole role, bool terminal, std::ostream& err)
{
    // The server must already run: its origin is read below without a null check.
    const std::string link = http.NewPairingLink(role);
    QrCode code;
    // Without a link or a code nothing is printed, not even the link alone.
    if (link.empty() || !MakeQrCode(link, code)) {
        err << "lumidrop-cli: no pairing code can be made\n" << std::flush;
        return;
    }
    err << "Pair a phone as " << RemoteRoleName(role)
        << ": scan this code, or open the link beneath it (one device, within 5 minutes).\n"
        << QrTerminalText(code, terminal) << link << "\n"
        << std::flush;
    if (!http.Server()->Origin().ReachableFromNetwork())
        err << "lumidrop-cli: the remote listens on this computer only; a phone reaches it once "
               "--http-bind (http_bind) names this computer's network address or 0.0.0.0\n"
            << std::flush;
}

void StartPhoneRemote(HttpRemote& http, const RemoteSettings& settings,
                      const std::string& devicesPath, std::optional<RemoteRole> pairFor,
                      bool terminal, std::ostream& err)
{
    // Asking for a pairing code does not switch HTTP on by itself.
    if (settings.httpPort == 0) {
        if (pairFor)
            err << "lumidrop-cli: --pair needs the HTTP remote on (--http PORT or http_port)\n"
                << std::flush;
        return;
    }
    // The devices file is named before the server starts, so it is in place by the first request.
    http.SetDevicesFile(devicesPath);
    std::string error;
    if (!http.Use(settings, error)) {
        err << "lumidrop-cli: " << error << " The show runs without the phone remote.\n"
            << std::flush;
        return;
    }
    err << "lumidrop-cli: the phone remote on " << http.Server()->BaseUrl() << " (listening on "
        << http.Server()->Listening() << ")\n"
        << std::flush;
    if (pairFor)
        PrintPairing(http, *pairFor, terminal, err);
}
