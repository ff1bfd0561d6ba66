/*
 * Lists, removes or adds paired devices directly in the file that belongs to the given settings
 * path. Each call loads that file first and stops if this fails, then carries out one action.
 * Results go to `out`, while errors and remarks go to `err`, so output can be piped.
 */
#include "cli/remote_command.h"

#include "cli/cli_output.h"
#include "remote/paired_devices.h"

#include <algorithm>
#include <iomanip>

int RunRemoteDevices(RemoteDevicesAction action, const std::string& settingsPath,
                     const std::string& name, const std::string& roleWord, std::ostream& out,
                     std::ostream& err)
{
    PairedDevices devices(RemoteDevicesPath(settingsPath));
    std::string error;
    if (!devices.Load(&error)) {
        err << "lumidrop-cli: " << error << "\n";
        return EXIT_PROBLEMS;
    }
    switch (action) {
    case RemoteDevicesAction::LIST: {
        const std::vector<PairedDevice> list = devices.Devices();
        if (list.empty()) {
            out << "No device is paired.\n";
            return EXIT_CLEAN;
        }
        // The name column starts at 4, the length of "NAME", and grows to the longest name: with
        // "Desk" and "Tablet" it is 6.
        std::size_t width = 4;
        for (const PairedDevice& device : list)
            width = std::max(width, device.name.size());
        // std::left stays set for the rows below, but std::setw holds for one field only and is
        // repeated before each padded one.
        out << std::left << std::setw(static_cast<int>(width)) << "NAME"
            << "  " << std::setw(8) << "ROLE"
            << "  " << std::setw(20) << "PAIRED"
            << "  LAST SEEN\n";
        for (const PairedDevice& device : list)
            out << std::setw(static_cast<int>(width)) << device.name << "  " << std::setw(8)
                << RemoteRoleName(device.role) << "  " << std::setw(20)
                << DeviceTimeText(device.paired) << "  " << DeviceTimeText(device.lastSeen) << "\n";
        return EXIT_CLEAN;
    }
    case RemoteDevicesAction::REVOKE:
        // `name` is used only by REVOKE and TOKEN, and `roleWord` only by TOKEN.
        if (!devices.Remove(name, error)) {
            err << "lumidrop-cli: " << error << "\n";
            return EXIT_PROBLEMS;
        }
        err << "lumidrop-cli: removed \"" << name
            << "\": its next request is refused and its page says so\n";
        return EXIT_CLEAN;
    case RemoteDevicesAction::TOKEN: {
        RemoteRole role = RemoteRole::OPERATOR;
        ParseRemoteRole(roleWord, role);
        std::string token;
        PairedDevice added;
        if (!devices.Add(name, role, token, added, error)) {
            err << "lumidrop-cli: " << error << "\n";
            return EXIT_PROBLEMS;
        }
        // The remark goes to `err` and the bare token to `out`, so a script can capture the token
        // alone.
        err << "lumidrop-cli: \"" << added.name << "\" paired as " << RemoteRoleName(role)
            << "; send the token as Authorization: Bearer TOKEN. It is shown only now.\n";
        out << token << "\n";
        return EXIT_CLEAN;
    }
    }
    // Reached only with a value outside the enum, as each case returns.
    return EXIT_PROBLEMS;
}
