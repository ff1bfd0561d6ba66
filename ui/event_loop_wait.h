#pragma once

#include <functional>

// A pause during which the window lives on: it repaints, its timers fire and
// posted events are handled, while whatever runs the pause waits for it to
// end. The pause lasts at least `milliseconds`.
void WaitServingEvents(int milliseconds);

// Lets the time of the board link's pauses pass in the event loop for the
// lifetime of the object.
class ServeEventsWhileWaiting
{
public:
    ServeEventsWhileWaiting();
    ~ServeEventsWhileWaiting();
    ServeEventsWhileWaiting(const ServeEventsWhileWaiting&) = delete;
    ServeEventsWhileWaiting& operator=(const ServeEventsWhileWaiting&) = delete;
};

class wxFrame;
class wxWindowDisabler;

// Takes every window's input away for the lifetime of the object. Given
// back, the window keeps the status text its command left: a window that
// takes input again hears that the pointer entered it anew, and a tool under
// the pointer would put its help over that text.
class NoInput
{
public:
    explicit NoInput(wxFrame& window);
    ~NoInput();
    NoInput(const NoInput&) = delete;
    NoInput& operator=(const NoInput&) = delete;

private:
    wxFrame& frame;
    wxWindowDisabler* disabler;
};

// Gives the input back as NoInput does, once `release` (which does it)
// has run: the status text stays as it was before.
void KeepStatusWhile(wxFrame& window, const std::function<void()>& release);
