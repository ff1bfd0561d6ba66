#pragma once

// The HTTP remote of lumidrop-cli run: checked before the show starts,
// started with it, and with --pair a one-time pairing code printed on the
// terminal as a QR code with its link beneath.
#include "remote/http_remote.h"
#include "session/settings.h"

#include <optional>
#include <ostream>
#include <string>

// False, said on err, when the settings name an address or files HTTP
// cannot use.
bool CheckPhoneRemote(const RemoteSettings& settings, std::ostream& err);

// Starts HTTP when the settings switch it on, its devices in devicesPath; a
// port in use is said and the show runs without it. With `pairFor`, a
// pairing code for that role is printed (`terminal`: in colours a camera
// reads whatever the terminal's own are).
void StartPhoneRemote(HttpRemote& http, const RemoteSettings& settings,
                      const std::string& devicesPath, std::optional<RemoteRole> pairFor,
                      bool terminal, std::ostream& err);

// Prints a fresh pairing link of `role` as a QR code with the link beneath.
void PrintPairing(HttpRemote& http, RemoteRole role, bool terminal, std::ostream& err);
