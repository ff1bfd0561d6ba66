#pragma once

// The fixed pauses of the board commands, in milliseconds, shared by the
// commands themselves and by the tool that lists what they send.
constexpr int RESET_SETTLE_MS = 500;
constexpr int SPEED_CHANGE_MS = 100;
constexpr int ERASE_MS = 2000;
constexpr int PROGRAM_STEP_MS = 100;
