#pragma once

// Close requests for the main window while the start-up greeting shows its
// dialogs (the recovery questions, the messages raised at start, the tip of
// the day). The greeting's dialogs are modal, and a modal dialog holds a
// grab under which GTK 3 drops the delete event of every other window;
// wxWidgets 3.2 drops it too while any modal dialog is open (its
// delete-event handler in src/gtk/toplevel.cpp). So a close that a window
// manager, a session manager or a tool sends meanwhile would be lost, and
// the program would not end once the greeting is over. For the lifetime of
// this object such a request is taken before GTK sees it, and told.
#include <functional>

class wxTopLevelWindow;
union _GdkEvent;

class GreetingCloseRequests
{
public:
    GreetingCloseRequests(wxTopLevelWindow& window, std::function<void()> requested);
    ~GreetingCloseRequests();
    GreetingCloseRequests(const GreetingCloseRequests&) = delete;
    GreetingCloseRequests& operator=(const GreetingCloseRequests&) = delete;

    // The toolkit's event handler calls this for every event.
    void Take(_GdkEvent* event);

private:
    wxTopLevelWindow& window;
    std::function<void()> requested;
};
