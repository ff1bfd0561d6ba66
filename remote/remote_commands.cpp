/*
 * Looks commands up in one fixed table and turns a call into a RunCommand to post, a release or a
 * refusal. MakeRemoteCall takes a table row and checks the role, then that the number is finite,
 * then for a release, and last the argument's range, and converts the number only after that.
 * Nothing is posted here and no state is kept between calls: the caller acts on the RemoteCall it
 * gets back.
 */
#include "remote/remote_commands.h"

#include <cmath>
#include <iterator>

namespace {

using Kind = RunCommand::Kind;

// Lookups hand out pointers into this table, which stay good as long as the program runs. Only
// autotransfer is no trigger, since its 0 is a value to set.
const RemoteCommand COMMANDS[] = {
    {"run", RemoteArgument::OPTIONAL_SCENE, "from", Kind::START, RemoteRole::OPERATOR, true,
     "a run from the selected scene, or from scene n"},
    {"stop", RemoteArgument::NONE, "", Kind::STOP, RemoteRole::OPERATOR, true, "ends the run"},
    {"next", RemoteArgument::NONE, "", Kind::NEXT, RemoteRole::OPERATOR, true,
     "the next scene (during a run the boards show it at once)"},
    {"previous", RemoteArgument::NONE, "", Kind::PREVIOUS, RemoteRole::OPERATOR, true,
     "the previous scene"},
    {"go", RemoteArgument::SCENE, "scene", Kind::GO_TO, RemoteRole::OPERATOR, true,
     "the boards show scene n now: a run moves there with its full hold; without a run the "
     "scene is selected, sent, and becomes active"},
    {"pause", RemoteArgument::NONE, "", Kind::PAUSE, RemoteRole::OPERATOR, true,
     "holds the running scene"},
    {"resume", RemoteArgument::NONE, "", Kind::RESUME, RemoteRole::OPERATOR, true,
     "the hold counts down again"},
    {"input", RemoteArgument::INPUT_LINE, "line", Kind::INPUT, RemoteRole::OPERATOR, true,
     "as if auxiliary input i became active"},
    {"autotransfer", RemoteArgument::SWITCH, "on", Kind::AUTO_TRANSFER, RemoteRole::OPERATOR, false,
     "Auto transfer off (0) or on (1)"},
};

// The largest number an argument may carry: far beyond any scene or input,
// and well inside an int.
constexpr double LARGEST_ARGUMENT = 1e6;

RemoteCall Refused(const char* code, const std::string& reason)
{
    RemoteCall call;
    call.outcome = RemoteCall::Outcome::REFUSED;
    call.refusal = {code, reason};
    return call;
}

RemoteCall Post(const RunCommand& command)
{
    RemoteCall call;
    call.outcome = RemoteCall::Outcome::POST;
    call.command = command;
    return call;
}

// The words must read well after both "takes" and "needs", as MakeRemoteCall builds its refusals
// from them.
const char* ArgumentWords(RemoteArgument argument)
{
    switch (argument) {
    case RemoteArgument::OPTIONAL_SCENE:
    case RemoteArgument::SCENE:
        return "a scene number from 1";
    case RemoteArgument::INPUT_LINE:
        return "an input number from 1";
    case RemoteArgument::SWITCH:
        return "0 (off) or 1 (on)";
    case RemoteArgument::NONE:
        break;
    }
    return "no number";
}

} // namespace

const RemoteCommand* RemoteCommandsBegin()
{
    return std::begin(COMMANDS);
}

const RemoteCommand* RemoteCommandsEnd()
{
    return std::end(COMMANDS);
}

const RemoteCommand* FindRemoteCommand(std::string_view name)
{
    for (const RemoteCommand& command : COMMANDS) {
        if (name == command.name)
            return &command;
    }
    return nullptr;
}

RemoteCall MakeRemoteCall(const RemoteCommand& command, const RemoteValue& value, RemoteRole role,
                          bool releases)
{
    // Compares by the order of the enum, VIEWER below OPERATOR, so the roles must stay listed from
    // least to most.
    if (role < command.role)
        return Refused(REMOTE_NOT_ALLOWED, std::string("This device may only watch: ") +
                                               command.name + " needs an operator.");
    // Has to come before the other checks: an infinite number equals its own floor and would pass
    // as whole, and a command without an argument would not look at the number at all when
    // releases is true.
    if (value.given && !std::isfinite(value.number))
        return Refused(REMOTE_BAD_ARGUMENT, std::string(command.name) + " takes " +
                                                ArgumentWords(command.argument) +
                                                ", not an infinite number.");
    // Has to come before the range check, which refuses 0 for a scene or an input. With releases,
    // "go" with 0 does nothing; without, it is a bad argument.
    if (releases && command.trigger && value.given && value.number == 0.0) {
        RemoteCall call;
        call.outcome = RemoteCall::Outcome::RELEASE;
        return call;
    }
    // A trigger without a number of its own acts on any press value.
    if (command.argument == RemoteArgument::NONE) {
        if (value.given && !releases)
            return Refused(REMOTE_BAD_ARGUMENT, std::string(command.name) + " takes no argument.");
        return Post(RunCommand{command.kind});
    }
    if (!value.given) {
        // -1 asks for the selected scene. It cannot clash with a number given, as scene 1 becomes
        // position 0.
        if (command.argument == RemoteArgument::OPTIONAL_SCENE)
            return Post(RunCommand::Start(-1));
        return Refused(REMOTE_BAD_ARGUMENT, std::string(command.name) + " needs " +
                                                ArgumentWords(command.argument) + ".");
    }
    // 3 is whole and in range and becomes position 2 below; 3.5 has the floor 3 and is refused.
    // The upper limit is checked before the cast, because casting a double that does not fit an
    // int is undefined. Whether the show has such a scene is not checked here.
    const double number = value.number;
    const bool whole = std::floor(number) == number;
    const bool inRange = command.argument == RemoteArgument::SWITCH
                             ? number == 0.0 || number == 1.0
                             : number >= 1.0 && number <= LARGEST_ARGUMENT;
    if (!whole || !inRange)
        return Refused(REMOTE_BAD_ARGUMENT, std::string(command.name) + " takes " +
                                                ArgumentWords(command.argument) + ".");
    const int counted = static_cast<int>(number);
    switch (command.argument) {
    case RemoteArgument::OPTIONAL_SCENE:
        return Post(RunCommand::Start(counted - 1));
    case RemoteArgument::SCENE:
        return Post(RunCommand::GoTo(counted - 1));
    case RemoteArgument::INPUT_LINE:
        return Post(RunCommand::Input(counted - 1));
    case RemoteArgument::SWITCH:
        return Post(RunCommand::AutoTransfer(counted == 1));
    case RemoteArgument::NONE:
        break;
    }
    return Post(RunCommand{command.kind});
}
