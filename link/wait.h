#pragma once

#include <functional>

// Every pause of the board link (the reset waits, the 200 ms break, the
// programming steps, the input debounce) goes through this one function, so
// that tests can record the timeline instead of sleeping.
using WaitFunction = std::function<void(int milliseconds)>;

void WaitMilliseconds(int milliseconds);

// Replaces the wait function; an empty function restores the real wait.
// Returns the function that was in place before.
WaitFunction SetWaitFunction(WaitFunction wait);

// Replaces how the real wait lets the time pass, a sleep of the thread
// unless replaced: the window serves its event loop meanwhile while it runs
// a board operation. A wait function put in place by SetWaitFunction takes
// precedence. An empty function restores the sleep; returns the function
// that was in place before.
WaitFunction SetRealWaitFunction(WaitFunction wait);

// Lets time pass as the real wait does, never through the function of
// SetWaitFunction: for waiting on the line itself (its queue to empty),
// which is no pause of a board command and which a recorder must not skip.
void PassRealTime(int milliseconds);

// How long one write of byteCount bytes to a line at baud may take before it
// counts as failed: the time the bytes take on the line (ten bits each on an
// 8N1 line) plus one second. A line that takes longer has stopped.
int LineWriteDeadline(unsigned byteCount, unsigned baud);

// The deadline the serial back end uses; LineWriteDeadline unless a test
// put a shorter one in place.
using WriteDeadlineFunction = std::function<int(unsigned byteCount, unsigned baud)>;

int WriteDeadlineMilliseconds(unsigned byteCount, unsigned baud);

// Replaces the deadline rule; an empty function restores LineWriteDeadline.
// Returns the function that was in place before.
WriteDeadlineFunction SetWriteDeadlineFunction(WriteDeadlineFunction deadline);
