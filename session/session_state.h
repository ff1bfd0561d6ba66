#pragma once

// The one state of a show session that every front end draws and every
// remote control reports: a plain copy, pushed to the observers after each
// change. Nobody reads the run itself.
#include "scenario/colour_cube.h"

#include <optional>
#include <vector>

#include <wx/string.h>

struct SceneSummary
{
    // The scene's number as the window's tabs count, from 1.
    int number = 0;
    wxString name;
    double hold = 0.0;
    // The colour of the scene's first row; none when it was given none.
    std::optional<Rgb> firstColour;

    bool operator==(const SceneSummary& other) const
    {
        return number == other.number && name == other.name && hold == other.hold &&
               firstColour == other.firstColour;
    }
};

enum class LinkState
{
    CLOSED,
    OPEN,
    // The last attempt to use the port failed.
    FAILED,
};

// What a schedule that drives the session runs now and next, for the remote
// controls.
struct ScheduleState
{
    // The schedule's file; empty while no schedule drives the session.
    wxString file;
    // "Entry2", or "Idle" between entries.
    wxString current;
    wxString next;
    // When the next one starts, in seconds since 1970 (UTC); -1 when
    // nothing changes within a year.
    long long nextAt = -1;

    bool operator==(const ScheduleState& other) const
    {
        return file == other.file && current == other.current && next == other.next &&
               nextAt == other.nextAt;
    }
    bool operator!=(const ScheduleState& other) const { return !(*this == other); }
};

struct SessionState
{
    // The show's file, empty while it has none; the title is its name
    // ("[Untitled]" without one).
    wxString file;
    wxString title;
    bool modified = false;
    std::vector<SceneSummary> scenes;
    // The scene the person looks at and the one on the boards (positions
    // from 0); -1 for none.
    int selected = -1;
    int active = -1;
    bool running = false;
    bool paused = false;
    // The remaining hold of the running scene as the status bar shows it,
    // in half-second steps: in tenths of a second (-1 for none) and as the
    // text shown ("2.5", empty for none).
    long long remainingTenths = -1;
    wxString countdown;
    bool autoTransfer = false;
    // The auxiliary input lines as last read during a run: bit i belongs to
    // input i + 1; 1 released, 0 active.
    unsigned inputLines = 0x0F;
    LinkState link = LinkState::CLOSED;
    wxString port;
    // The last status text or message the session gave.
    wxString lastMessage;
    ScheduleState schedule;

    bool operator==(const SessionState& other) const;
    bool operator!=(const SessionState& other) const { return !(*this == other); }
};

// Told the state after every change, on the session's thread.
class SessionObserver
{
public:
    virtual ~SessionObserver() = default;
    virtual void SessionChanged(const SessionState& state) = 0;
};
