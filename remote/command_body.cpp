/*
 * Turns the JSON body of a command into one RemoteValue and then into a RemoteCall.
 * RemoteCallFromBody first has RemoteArgumentFromBody read the value; a failure there becomes a
 * REFUSED call that carries the sentence, otherwise MakeRemoteCall decides with the value and the
 * role.
 */
#include "remote/command_body.h"

bool RemoteArgumentFromBody(const RemoteCommand& command, const nlohmann::json& body,
                            std::initializer_list<std::string_view> transportKeys,
                            RemoteValue& value, std::string& reason)
{
    const std::string name = command.name;
    // Set before the checks, so a body that is null, empty or holds only transport keys leaves no
    // argument.
    value = RemoteValue::None();
    if (!body.is_null() && !body.is_object()) {
        reason = "The body of " + name + " must be a JSON object.";
        return false;
    }
    if (body.is_null())
        return true;
    const std::string_view key = command.jsonKey;
    for (const auto& [member, argument] : body.items()) {
        bool transport = false;
        for (const std::string_view taken : transportKeys)
            transport = transport || member == taken;
        if (transport)
            continue;
        // A command without a key refuses every member that is not the transport's; past this test
        // the member is the command's own key.
        if (key.empty() || member != key) {
            // The key is quoted as JSON, which shows any byte safely.
            const std::string shown = nlohmann::json(member).dump(
                -1, ' ', false, nlohmann::json::error_handler_t::replace);
            reason = key.empty() ? name + " takes no " + shown + "."
                                 : name + " takes \"" + std::string(key) + "\", not " + shown + ".";
            return false;
        }
        // A switch takes numbers too: {"on": true} and {"on": 1} both give 1.0. A boolean is no
        // number to the JSON library, so {"scene": true} for go is refused.
        if (command.argument == RemoteArgument::SWITCH && argument.is_boolean()) {
            value = RemoteValue::Of(argument.get<bool>() ? 1.0 : 0.0);
        } else if (argument.is_number()) {
            value = RemoteValue::Of(argument.get<double>());
        } else if (argument.is_null() && command.argument == RemoteArgument::OPTIONAL_SCENE) {
            value = RemoteValue::None();
        } else {
            reason = "\"" + std::string(key) + "\" of " + name + " must be " +
                     (command.argument == RemoteArgument::SWITCH ? "true or false." : "a number.");
            return false;
        }
    }
    return true;
}

RemoteCall RemoteCallFromBody(const RemoteCommand& command, const nlohmann::json& body,
                              RemoteRole role,
                              std::initializer_list<std::string_view> transportKeys)
{
    RemoteValue value;
    std::string reason;
    if (!RemoteArgumentFromBody(command, body, transportKeys, value, reason)) {
        RemoteCall call;
        call.outcome = RemoteCall::Outcome::REFUSED;
        call.refusal = {REMOTE_BAD_ARGUMENT, reason};
        return call;
    }
    return MakeRemoteCall(command, value, role, false);
}
