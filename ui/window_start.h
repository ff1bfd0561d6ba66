#pragma once

// What the program's start hands to its window: the settings it keeps for
// the whole run, where its files are, and the show named on the command
// line. The texts are read when they are used, so they must outlive the
// window.
#include "session/settings.h"

#include <functional>

#include <wx/gdicmn.h>
#include <wx/string.h>

// The notebook pages of the show read at start: all of them at once, or
// the first page at once and the others once the window is on the screen,
// so that the window's first paint waits for nothing it does not show.
// Those others are made before anything is handled that could need them (a
// command, a key, a tick).
enum class StartPages
{
    All,
    FirstThenRest,
};

struct WindowStart
{
    Settings& settings;
    // Where lumidrop.tips and the user guide are.
    const wxString& documentationDirectory;
    // Where recovery copies of unsaved shows are kept.
    const wxString& recoveryDirectory;
    // The show named on the command line; empty without one.
    const wxString& commandLineScenario;
    // Writes the settings, with the window's outer size, once its close is
    // settled.
    std::function<void(const wxSize& size)> saveSettings;
    StartPages pages = StartPages::All;
};
