#pragma once

// The JSON forms the remote transports share: the state of a show session
// (GET /api/v1/state, the MQTT player's retained state) and a refusal,
// {"error": "<sentence>", "code": "<word>"}.
//
// The state:
//   {"show": {"name": "gala.cfg", "modified": false},
//    "scenes": [{"number": 1, "name": "Intro", "hold": 1.0, "colour": "#d7d7d7"}, ...],
//    "selected": 1, "active": 1, "running": true, "paused": false,
//    "remaining": 2.5, "autoTransfer": false,
//    "link": {"state": "open", "port": "/dev/ttyUSB0"}}
// and, while a schedule drives the session,
//    "schedule": {"current": "Entry2", "next": "Idle",
//                 "nextAt": "2027-12-24T22:00:00Z"}
// Scene numbers count from 1; "selected", "active" and "remaining" are null
// for none, "colour" is null for a first row without one, "nextAt" null when
// nothing comes within a year.
#include "remote/remote_commands.h"
#include "session/run_command.h"
#include "session/session_state.h"

#include <nlohmann/json.hpp>

nlohmann::ordered_json StateJson(const SessionState& state);

nlohmann::ordered_json ErrorJson(const std::string& code, const std::string& reason);
// The refusal of a command the session did not do; null for one it did.
nlohmann::ordered_json ResultJson(const CommandResult& result);
nlohmann::ordered_json RefusalJson(const RemoteRefusal& refusal);

// "#28d7ff", as a web page takes a colour.
std::string ColourText(const Rgb& colour);
