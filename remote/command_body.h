#pragma once

// The JSON body of a remote command, for the transports that carry JSON
// (HTTP, MQTT): {"scene": 3} for go, {"from": 2} or nothing for run,
// {"line": 1} for input, {"on": true} for autotransfer and nothing for the
// others; the keys are those of the shared command table.
#include "remote/remote_commands.h"

#include <initializer_list>
#include <string_view>

#include <nlohmann/json.hpp>

// The call a body comes to. A null body, or an empty object, gives no
// argument. `transportKeys` are keys the transport reads itself ("id",
// "at"); any other key the command does not take is refused, so that a
// misspelt one is not silently ignored.
RemoteCall RemoteCallFromBody(const RemoteCommand& command, const nlohmann::json& body,
                              RemoteRole role,
                              std::initializer_list<std::string_view> transportKeys = {});
