#pragma once

#include <functional>

// Every pause of the board link (the reset waits, the 200 ms break, the
// programming steps, the input debounce) goes through this one function, so
// that tests can record the timeline instead of sleeping.
using WaitFunction = std::function<void(int milliseconds)>;

void WaitMilliseconds(int milliseconds);

// Replaces the wait function; an empty function restores the real sleep.
// Returns the function that was in place before.
WaitFunction SetWaitFunction(WaitFunction wait);
