#pragma once

// `remote devices`, `remote revoke NAME` and `remote token --name NAME`:
// the devices paired with the phone remote, in remote-devices.ini beside the
// settings file.
#include <ostream>
#include <string>

enum class RemoteDevicesAction
{
    LIST,
    REVOKE,
    TOKEN,
};

// `settingsPath` is the settings file whose folder holds the devices; for
// TOKEN, `role` is "operator" or "viewer". Returns 0 done, 1 no such device
// or the file cannot be read or written.
int RunRemoteDevices(RemoteDevicesAction action, const std::string& settingsPath,
                     const std::string& name, const std::string& role, std::ostream& out,
                     std::ostream& err);
