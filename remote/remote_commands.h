#pragma once

// The commands a remote control may give, one table for every transport
// (OSC, HTTP, MQTT): each name, its argument, the RunCommand it posts and
// who may use it. Scene numbers and input lines count from 1 here, as the
// window's tabs and the inputs' labels do; the RunCommand holds positions
// from 0. Nothing here reaches the boards' memory (Program, Erase, Reset)
// or a file: those stay at the computer.
#include "session/run_command.h"

#include <string>
#include <string_view>

// Who may use a command: a viewer only watches, an operator also drives the
// run. A transport without accounts (OSC) treats every sender it lets in as
// an operator.
enum class RemoteRole
{
    VIEWER,
    OPERATOR,
};

// What the one argument of a command is.
enum class RemoteArgument
{
    NONE,
    // A scene number, which may be left out (a run from the selected scene).
    OPTIONAL_SCENE,
    SCENE,
    INPUT_LINE,
    // 0 off, 1 on.
    SWITCH,
};

struct RemoteCommand
{
    // "next": /lumidrop/next, POST /api/v1/next, lumidrop/<player>/cmd/next.
    const char* name;
    RemoteArgument argument;
    // The argument's key in a JSON body ({"scene": 3}); empty for none.
    const char* jsonKey;
    RunCommand::Kind kind;
    // The least role that may use it.
    RemoteRole role;
    // A button's press and release both send it: a release (one argument
    // of 0) does nothing. Not a switch, whose 0 means off.
    bool trigger;
    // One line for the help and the documentation.
    const char* summary;
};

// Every command, in the order the documentation lists them.
const RemoteCommand* RemoteCommandsBegin();
const RemoteCommand* RemoteCommandsEnd();
// The command of that name; none for a name the table lacks.
const RemoteCommand* FindRemoteCommand(std::string_view name);

// The argument of a call as a transport read it; numbers as they came,
// whole or not.
struct RemoteValue
{
    bool given = false;
    double number = 0.0;

    static RemoteValue None() { return {}; }
    static RemoteValue Of(double number) { return {true, number}; }
};

// A remote refusal: the word the transports carry ("bad_argument") and the
// sentence that says why.
struct RemoteRefusal
{
    std::string code;
    std::string reason;
};

// The refusal words of the remote layer, beside the session's own
// (ResultCodeName).
inline const char* const REMOTE_UNKNOWN_COMMAND = "unknown_command";
inline const char* const REMOTE_BAD_ARGUMENT = "bad_argument";
inline const char* const REMOTE_NOT_ALLOWED = "not_allowed";

// What a call comes to: a RunCommand to post, nothing at all (a button's
// release), or a refusal that says why.
struct RemoteCall
{
    enum class Outcome
    {
        POST,
        RELEASE,
        REFUSED,
    };
    Outcome outcome = Outcome::REFUSED;
    RunCommand command;
    RemoteRefusal refusal;
};

// Turns a command and its argument into the RunCommand it posts, for a
// caller of `role`. `releases`: a trigger's argument of 0 is a button's
// release (OSC).
RemoteCall MakeRemoteCall(const RemoteCommand& command, const RemoteValue& value, RemoteRole role,
                          bool releases);
