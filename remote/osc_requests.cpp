/*
 * Turns one parsed OSC message into a request: a command to run, a change or query of state
 * feedback, a button release to ignore, or a refusal with its code and reason. ReadOscRequest
 * tests the address in steps, from forbidden characters and the prefix to the feedback names,
 * scene addresses and the command table. ReadValue checks the argument on each of these paths, and
 * Command leaves the judgement of the value to MakeRemoteCall. Nothing is carried out here and no
 * state is kept between messages.
 */
#include "remote/osc_requests.h"

#include <cstring>

namespace {

// A number below this is a button's press value, not a port a controller
// listens on: the state goes to the sender's own port then.
constexpr double FIRST_LISTENING_PORT = 1024;
constexpr double LAST_PORT = 65535;

OscRequest Refused(const char* code, const std::string& reason)
{
    OscRequest request;
    request.kind = OscRequest::Kind::REFUSED;
    request.code = code;
    request.reason = reason;
    return request;
}

// The last three names are not in the command table but are matched by hand in ReadOscRequest, so
// a new one there has to be added here too.
std::string CommandList()
{
    std::string list;
    for (const RemoteCommand* command = RemoteCommandsBegin(); command != RemoteCommandsEnd();
         ++command)
        list += std::string(list.empty() ? "" : ", ") + command->name;
    return list + ", subscribe, unsubscribe, state";
}

// The one argument a call may carry, or why it cannot be taken.
bool ReadValue(const OscMessage& message, RemoteValue& value, OscRequest& refusal)
{
    // Tests `count`, the number of arguments that came, not the size of `arguments`, which the
    // packet reader cuts at its limit. Reading element 0 below relies on that limit being at least
    // one.
    if (message.count == 0) {
        value = RemoteValue::None();
        return true;
    }
    if (message.count > 1) {
        refusal = Refused(REMOTE_BAD_ARGUMENT, message.address + " takes at most one argument.");
        return false;
    }
    if (!message.arguments.at(0).IsNumber()) {
        refusal = Refused(REMOTE_BAD_ARGUMENT,
                          message.address + " takes a number (int32 or float32), not type '" +
                              std::string(1, message.arguments.at(0).type) + "'.");
        return false;
    }
    value = RemoteValue::Of(message.arguments.at(0).number);
    return true;
}

// subscribe, unsubscribe and state: a port to send to, or the sender's own.
OscRequest Feedback(OscRequest::Kind kind, const std::string& name, const OscMessage& message)
{
    // ReadValue writes to `request` only when it refuses, so after a success it is still in its
    // default state.
    OscRequest request;
    RemoteValue value;
    if (!ReadValue(message, value, request))
        return request;
    request.kind = kind;
    request.name = name;
    if (!value.given)
        return request;
    // Zero is tested before the port bounds, as it would otherwise pass for a press value below
    // 1024 and act on the button's release.
    if (value.number == 0.0) {
        request.kind = OscRequest::Kind::RELEASE;
        return request;
    }
    if (value.number < FIRST_LISTENING_PORT)
        return request;
    // With the upper bound tested first, a number above 65535 never reaches the cast. 9000 is
    // taken; 70000 fails the bound and 9000.5 differs from its whole part 9000.
    if (value.number > LAST_PORT || value.number != static_cast<int>(value.number))
        return Refused(REMOTE_BAD_ARGUMENT, message.address +
                                                " takes a port from 1024 to 65535, or none for the "
                                                "sender's own.");
    request.port = static_cast<int>(value.number);
    return request;
}

// `releases`: the value is a button's, whose 0 is its release.
OscRequest Command(const RemoteCommand& command, const RemoteValue& value, bool releases)
{
    // OSC carries no role of its own here: every sender's command is made as an OPERATOR's.
    const RemoteCall call = MakeRemoteCall(command, value, RemoteRole::OPERATOR, releases);
    OscRequest request;
    request.name = command.name;
    switch (call.outcome) {
    case RemoteCall::Outcome::POST:
        request.kind = OscRequest::Kind::COMMAND;
        request.command = call.command;
        return request;
    case RemoteCall::Outcome::RELEASE:
        request.kind = OscRequest::Kind::RELEASE;
        return request;
    case RemoteCall::Outcome::REFUSED:
        // Leaves the switch for the shared refusal below, which passes on the code and reason
        // MakeRemoteCall gave.
        break;
    }
    return Refused(call.refusal.code.c_str(), call.refusal.reason);
}

} // namespace

// The order matters: feedback names and scene addresses are settled before the table is searched,
// so a table entry named "state", say, would never be reached. Each path returns a request, and a
// bad message comes back as REFUSED with a text meant for the sender.
OscRequest ReadOscRequest(const OscMessage& message)
{
    const std::string& address = message.address;
    // Patterns would let one packet name every command at once.
    if (address.find_first_of("*?[]{}#, ") != std::string::npos)
        return Refused(REMOTE_UNKNOWN_COMMAND,
                       "Address patterns are not taken: name one address, such as /lumidrop/next.");
    const std::size_t prefix = std::strlen(OSC_PREFIX);
    if (address.compare(0, prefix, OSC_PREFIX) != 0)
        return Refused(REMOTE_UNKNOWN_COMMAND,
                       "This program answers only to /lumidrop/ addresses: " + CommandList() + ".");
    const std::string name = address.substr(prefix);
    if (name == "subscribe")
        return Feedback(OscRequest::Kind::SUBSCRIBE, name, message);
    if (name == "unsubscribe")
        return Feedback(OscRequest::Kind::UNSUBSCRIBE, name, message);
    if (name == "state")
        return Feedback(OscRequest::Kind::STATE, name, message);
    // /lumidrop/go/<n>: the scene in the address, the argument a press or
    // a release.
    const std::string goPrefix = "go/";
    if (name.compare(0, goPrefix.size(), goPrefix) == 0) {
        const std::string digits = name.substr(goPrefix.size());
        // Only plain digits pass, so a sign, a point or a further "/" is refused. Six digits at
        // most, up to 999999, convert to a double exactly.
        if (digits.empty() || digits.size() > 6 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return Refused(REMOTE_UNKNOWN_COMMAND, "No such address: " + address +
                                                       "; a scene's address is /lumidrop/go/N.");
        OscRequest request;
        RemoteValue press;
        if (!ReadValue(message, press, request))
            return request;
        // For /lumidrop/go/12 an argument of 1, or none at all, is a press that goes to scene 12,
        // while 0 is the release and does nothing.
        if (press.given && press.number == 0.0) {
            request.kind = OscRequest::Kind::RELEASE;
            request.name = "go";
            return request;
        }
        // The number is the scene from the address, not a button's value, so `releases` is false
        // and a 0 in "go/0" is not taken for a release. The lookup's result is used untested, so
        // the table must keep its "go" entry.
        return Command(*FindRemoteCommand("go"), RemoteValue::Of(std::stod(digits)), false);
    }
    const RemoteCommand* command = FindRemoteCommand(name);
    if (command == nullptr)
        return Refused(REMOTE_UNKNOWN_COMMAND,
                       "No such address: " + address + "; the commands are " + CommandList() + ".");
    OscRequest request;
    RemoteValue value;
    if (!ReadValue(message, value, request))
        return request;
    // Here the argument may come straight from a button, so a 0 may mean its release;
    // MakeRemoteCall decides that for the command at hand.
    return Command(*command, value, true);
}
