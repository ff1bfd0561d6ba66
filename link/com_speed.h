#pragma once

#include <vector>

// Rates to try, in order, when opening a serial device at `requested`: the
// requested rate itself, then the standard rates that are not below it, and
// 230400 as the last resort. A rate of 0 is never a line speed and is left out.
std::vector<unsigned> com_speed_candidates(unsigned requested);
