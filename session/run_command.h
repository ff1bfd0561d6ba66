#pragma once

// What can be done to a run of the show, as values: every front end and every
// remote control sends the same commands, so that each does exactly what the
// window's buttons do. Scenes and input lines are positions from 0; a
// transport that counts from 1 converts at its edge.
#include <wx/string.h>

struct RunCommand
{
    enum class Kind
    {
        // A run from `scene` (-1: the selected scene), as Transfer / run.
        START,
        STOP,
        NEXT,
        PREVIOUS,
        // The boards show `scene` now: a run moves there with its full hold;
        // without a run the scene is selected, sent and becomes active.
        GO_TO,
        PAUSE,
        RESUME,
        // Auxiliary input `line` became active: its function acts on the run.
        INPUT,
        // Automatic transfer `on` or off, as its toggle.
        AUTO_TRANSFER,
        // Ends a run and sends `scene`, which becomes the active one.
        SEND_SCENE,
    };

    Kind kind = Kind::STOP;
    int scene = -1;
    int line = 0;
    bool on = false;

    static RunCommand Start(int scene = -1) { return {Kind::START, scene}; }
    static RunCommand Stop() { return {Kind::STOP}; }
    static RunCommand Next() { return {Kind::NEXT}; }
    static RunCommand Previous() { return {Kind::PREVIOUS}; }
    static RunCommand GoTo(int scene) { return {Kind::GO_TO, scene}; }
    static RunCommand Pause() { return {Kind::PAUSE}; }
    static RunCommand Resume() { return {Kind::RESUME}; }
    static RunCommand Input(int line) { return {Kind::INPUT, -1, line}; }
    static RunCommand AutoTransfer(bool on) { return {Kind::AUTO_TRANSFER, -1, 0, on}; }
    static RunCommand SendScene(int scene) { return {Kind::SEND_SCENE, scene}; }
};

// Why a command was not done; DONE when it was.
enum class ResultCode
{
    DONE,
    // The show has no scenes.
    NO_SHOW,
    NO_SUCH_SCENE,
    NO_SUCH_INPUT,
    // Pause, resume and the inputs act on a run only.
    NOT_RUNNING,
    // Program, Erase or Reset holds the line, another command is under way,
    // or the program waits for an answer in a dialog.
    BUSY,
    // A run saves unsaved changes first, which needs the show's file name.
    UNTITLED,
    // The unsaved changes could not be saved (the save said why).
    NOT_SAVED,
    // No port is set in the settings.
    NO_PORT,
    // The port could not be opened (the error said why).
    PORT_FAILED,
    // The port stopped taking bytes in the middle of the scene.
    LINK_LOST,
    // Too many commands wait already; this one was not taken.
    QUEUE_FULL,
    // The session ended before the command's turn came.
    ENDED,
};

// The word a result code goes by in replies ("no_such_scene").
const char* ResultCodeName(ResultCode code);

struct CommandResult
{
    ResultCode code = ResultCode::DONE;
    // Why, as one sentence; empty when done.
    wxString reason;

    bool Done() const { return code == ResultCode::DONE; }

    static CommandResult Success() { return {}; }
    static CommandResult Refused(ResultCode code, const wxString& reason) { return {code, reason}; }
};
