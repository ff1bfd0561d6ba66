#pragma once

// Which port the board subcommands use and at what speed: --port and --baud
// when given, else `com` and `baud` of the window's lumidrop.ini (or of the
// file --config names).
#include "board/board_operations.h"
#include "session/settings.h"

#include <ostream>
#include <string>

struct PortOptions
{
    std::string port;
    // 0 when --baud was not given.
    unsigned baud = 0;
    // Empty for the window's own settings file.
    std::string config;
};

// The settings file the window uses: lumidrop.ini in the user's
// configuration folder.
std::string DefaultConfigPath();

// The port setting the options give. False (said on err, with the reason)
// when the settings file cannot be read or is no regular file (the window's
// own file may be missing), or no port is given anywhere. A speed taken
// from the settings file that is neither 0 nor 1 is said on err as a
// warning, with the speed the line runs at. `remote` (when given) gets the
// file's [Remote] settings.
bool ResolvePort(const PortOptions& options, BoardPort& port, std::ostream& err,
                 RemoteSettings* remote = nullptr);
