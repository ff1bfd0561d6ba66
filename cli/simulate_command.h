#pragma once

// `simulate [--link PATH]`: a virtual chain of boards on a pseudo-terminal,
// so that the program, or anything that writes to a serial port, can be
// tried without hardware.
#include <ostream>
#include <string>

// Opens the pseudo-terminal and prints the path to put in the settings
// (`link`, made a symbolic link to it, when given) as the first line of
// `out`, then one line per message the boards take, until SIGINT or SIGTERM.
// `strip` redraws a line of coloured cells under them. A pseudo-terminal
// carries no line break: a writer that opens the port afresh, as every
// opening of the link is, counts as the boards' reset, once this side saw
// the port closed ("port closed"). Returns 0 once
// stopped, 2 when the terminal or the link cannot be made.
int RunSimulate(const std::string& link, bool strip, std::ostream& out, std::ostream& err);
