#pragma once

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
