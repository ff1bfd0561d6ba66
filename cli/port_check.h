#pragma once

// Whether waiting can ever make a port usable. A port that is missing, busy
// or not yet permitted (udev may still be applying its rule at boot) may
// come; a name that leads to a folder, a file or a device that is no
// terminal never becomes a serial port.
#include <string>

// True, with the reason, when `name` can never be a port to the boards. An
// adapter's name and anything that cannot be looked at now are given the
// benefit of the doubt.
bool PortCanNeverWork(const std::string& name, std::string* reason);
