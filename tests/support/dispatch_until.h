#pragma once

#include <wx/evtloop.h>

// Dispatches the display server's events as they arrive until `done` holds;
// a bounded number of rounds keeps a lost event from hanging the suite.
template <class Done> bool DispatchUntil(Done done)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    for (int round = 0; round < 300 && !done(); ++round)
        loop.DispatchTimeout(10);
    return done();
}
