#pragma once

// The JSON body of a remote command, for the transports that carry JSON
// (HTTP, MQTT): {"scene": 3} for go, {"from": 2} or nothing for run,
// {"line": 1} for input, {"on": true} for autotransfer and nothing for the
// others; the keys are those of the shared command table.
#include "remote/remote_commands.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// The argument a body gives the command. A null body, or an empty object,
// gives none. `transportKeys` are keys the transport reads itself ("id",
// "at"); any other key the command does not take is refused, so that a
// misspelt one is not silently ignored. False, with the sentence, for a
// body that is no object or a key or value the command does not take.
bool RemoteArgumentFromBody(const RemoteCommand& command, const nlohmann::json& body,
                            std::initializer_list<std::string_view> transportKeys,
                            RemoteValue& value, std::string& reason);

// The call a body comes to: refused as a bad argument where the body
// gives none the command takes.
RemoteCall RemoteCallFromBody(const RemoteCommand& command, const nlohmann::json& body,
                              RemoteRole role,
                              std::initializer_list<std::string_view> transportKeys = {});
