#pragma once

// What an MQTT player reads and writes, apart from the connection: its
// topics, the command a message asks for (the topic names the command, the
// payload is the JSON body of the shared table with an optional "id" and
// "at"), and the reply it publishes. A payload that cannot be used comes to
// a refusal that says why, never to anything else.
#include "remote/remote_commands.h"
#include "remote/utc_time.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

struct MqttTopics
{
    // <prefix>/<name>/state: the session's state, retained.
    std::string state;
    // <prefix>/<name>/status: "online", or "offline" (the last will).
    std::string status;
    // <prefix>/<name>/reply: each command's result.
    std::string reply;
    // <prefix>/<name>/cmd/+, <prefix>/group/<group>/cmd/+ for each group and
    // <prefix>/all/cmd/+.
    std::vector<std::string> commands;
};

MqttTopics MakeMqttTopics(const std::string& prefix, const std::string& name,
                          const std::vector<std::string>& groups);

// The command a message's topic names: its last level, after "/cmd/"; empty
// for a topic that names none.
std::string_view TopicCommand(std::string_view topic);

// Larger payloads are refused unread.
constexpr std::size_t MQTT_LONGEST_PAYLOAD = 1024;
// An id is a string of at most this many bytes, or a whole number.
constexpr std::size_t MQTT_LONGEST_ID = 128;
// A command due longer ago than this is refused; one due less long ago is
// done at once.
constexpr std::chrono::seconds MQTT_LATEST = std::chrono::seconds(10);
// Nor is a command taken for further ahead than this.
constexpr std::chrono::hours MQTT_FURTHEST_AHEAD = std::chrono::hours(24);

// The refusal words of MQTT, beside the table's and the session's.
inline const char* const MQTT_TOO_LARGE = "too_large";
inline const char* const MQTT_BAD_JSON = "bad_json";
inline const char* const MQTT_RETAINED = "retained";
inline const char* const MQTT_TOO_LATE = "too_late";
inline const char* const MQTT_DUPLICATE = "duplicate";

struct MqttRequest
{
    bool refused = true;
    // The command as the topic named it, for the reply.
    std::string command;
    // The request's "id", null when it had none (or none that can be
    // used).
    nlohmann::json id;
    RunCommand run;
    // The time it is due ("at"), for go and run; none: at once.
    bool timed = false;
    WallClock::time_point at;
    RemoteRefusal refusal;

    bool HasId() const { return !id.is_null(); }
    // The id as one text, to tell one request from another.
    std::string IdKey() const;
};

// A message on a command topic. `now` is the player's own clock, which
// "at" is measured by.
MqttRequest ReadMqttRequest(std::string_view command, std::string_view payload, bool retained,
                            WallClock::time_point now);

// {"id": ..., "command": "go", "ok": true} or, refused,
// {"id": ..., "command": "go", "ok": false, "error": "<sentence>",
// "code": "<word>"}; without "id" when the request had none.
std::string MqttReplyText(const MqttRequest& request, const RemoteRefusal* refusal);
