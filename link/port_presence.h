#pragma once

// What a stored port name that the port scan did not list leads to, so that
// the settings can say why it is not chosen.
#include <string>

enum class PortPresence
{
    // Nothing by that name: an adapter not plugged in, a path that does
    // not exist.
    Absent,
    // A terminal the scan does not show: a pseudo-terminal, a link under
    // /dev/serial/, the virtual chain's link. It works as a port.
    NotListed,
    // Something that is no terminal (a file, a folder, /dev/null).
    NotSerial,
};

PortPresence UnlistedPortPresence(const std::string& name);
