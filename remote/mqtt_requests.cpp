/*
 * Turns topics and payloads into requests for the session, and results into reply texts, without
 * touching the connection or keeping any state between calls. A message's topic goes through
 * TopicCommand, and the name it yields goes with the payload to ReadMqttRequest. What comes back
 * is either ready to run, perhaps with a due time, or carries a refusal; MqttReplyText then words
 * the answer from the same request.
 */
#include "remote/mqtt_requests.h"

#include "remote/command_body.h"
#include "remote/state_json.h"

#include <cmath>
#include <cstdio>

namespace {

using Json = nlohmann::json;

std::string Dump(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Works on a copy of the request as read so far, so the refusal keeps the id and command already
// found and the reply can carry them.
MqttRequest Refuse(MqttRequest request, const char* code, const std::string& reason)
{
    request.refused = true;
    request.refusal = {code, reason};
    return request;
}

std::string CommandList()
{
    std::string names;
    for (const RemoteCommand* command = RemoteCommandsBegin(); command != RemoteCommandsEnd();
         ++command)
        names += (names.empty() ? "" : ", ") + std::string(command->name);
    return names;
}

// Also takes a float without a fraction: 3.0 passes, 3.5 does not. The bound lies just under 2^53,
// about 9.007e15, up to which a double holds every whole number exactly.
bool WholeNumber(const Json& value)
{
    if (value.is_number_integer())
        return true;
    if (!value.is_number_float())
        return false;
    const double number = value.get<double>();
    return std::isfinite(number) && std::floor(number) == number && std::fabs(number) < 9.0e15;
}

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

} // namespace

// With prefix "lumidrop", name "shop-1" and group "windows" the subscriptions are
// lumidrop/shop-1/cmd/+, lumidrop/group/windows/cmd/+ and lumidrop/all/cmd/+. The + matches
// exactly one level, the command's name.
MqttTopics MakeMqttTopics(const std::string& prefix, const std::string& name,
                          const std::vector<std::string>& groups)
{
    MqttTopics topics;
    const std::string own = prefix + "/" + name;
    topics.state = own + "/state";
    topics.status = own + "/status";
    topics.reply = own + "/reply";
    topics.commands.push_back(own + "/cmd/+");
    for (const std::string& group : groups)
        topics.commands.push_back(prefix + "/group/" + group + "/cmd/+");
    topics.commands.push_back(prefix + "/all/cmd/+");
    return topics;
}

// "/cmd/" is 5 characters long, so "lumidrop/all/cmd/go" gives "go". A further level, as in
// "cmd/go/now", gives an empty name, which views nothing of the topic.
std::string_view TopicCommand(std::string_view topic)
{
    const std::size_t at = topic.rfind("/cmd/");
    if (at == std::string_view::npos)
        return {};
    const std::string_view command = topic.substr(at + 5);
    if (command.find('/') != std::string_view::npos)
        return {};
    return command;
}

// The JSON text keeps the types apart: the number 7 gives 7, while the string "7" keeps its
// quotes.
std::string MqttRequest::IdKey() const
{
    return Dump(id);
}

// The checks run from cheap to specific, and their order shapes the reply. The size is checked
// before parsing, and the id is read before the command is looked up, so that the refusals after
// it can be matched to their request by the sender.
MqttRequest ReadMqttRequest(std::string_view command, std::string_view payload, bool retained,
                            WallClock::time_point now)
{
    MqttRequest request;
    // Shown as JSON text in the reply; a topic level is short.
    request.command = std::string(command.substr(0, 64));
    if (payload.size() > MQTT_LONGEST_PAYLOAD)
        return Refuse(request, MQTT_TOO_LARGE,
                      "The payload has " + std::to_string(payload.size()) +
                          " bytes; a command takes at most " +
                          std::to_string(MQTT_LONGEST_PAYLOAD) + ".");
    bool blank = true;
    for (const char c : payload)
        blank = blank && (c == ' ' || c == '\t' || c == '\r' || c == '\n');
    Json body = nullptr;
    if (!blank) {
        // The last argument turns exceptions off; bad JSON comes back as a discarded value
        // instead.
        body = Json::parse(payload.begin(), payload.end(), nullptr, false);
        if (body.is_discarded())
            return Refuse(request, MQTT_BAD_JSON,
                          "The payload is not JSON: send a JSON object such as {\"scene\": 3}, "
                          "or nothing.");
    }
    if (body.is_object()) {
        const auto id = body.find("id");
        // A present but null "id" is refused as well, being neither text nor a number.
        if (id != body.end()) {
            const bool text =
                id->is_string() && id->get_ref<const std::string&>().size() <= MQTT_LONGEST_ID;
            if (!text && !WholeNumber(*id))
                return Refuse(request, REMOTE_BAD_ARGUMENT,
                              "The \"id\" must be a string of at most 128 bytes or a whole "
                              "number.");
            request.id = *id;
        }
    }
    const RemoteCommand* found = FindRemoteCommand(command);
    if (!found)
        return Refuse(request, REMOTE_UNKNOWN_COMMAND,
                      "There is no command " + Dump(Json(request.command)) + "; the commands are " +
                          CommandList() + ".");
    request.command = found->name;
    if (retained)
        return Refuse(request, MQTT_RETAINED,
                      "A retained command is not acted on: it would act again on every "
                      "connection. Publish it without retain, and clear the retained one with "
                      "an empty retained message.");
    const RemoteCall call = RemoteCallFromBody(*found, body, RemoteRole::OPERATOR, {"id", "at"});
    if (call.outcome != RemoteCall::Outcome::POST)
        return Refuse(request, call.refusal.code.c_str(), call.refusal.reason);
    request.run = call.command;
    if (body.is_object() && body.contains("at")) {
        const Json& at = body["at"];
        const bool takesTime = request.run.kind == RunCommand::Kind::GO_TO ||
                               request.run.kind == RunCommand::Kind::START;
        if (!takesTime)
            return Refuse(request, REMOTE_BAD_ARGUMENT,
                          "Only go and run take \"at\"; " + request.command + " acts at once.");
        if (!at.is_string() || !ParseUtcTime(at.get_ref<const std::string&>(), request.at))
            return Refuse(request, REMOTE_BAD_ARGUMENT,
                          "\"at\" must be a time in ISO 8601 with its zone, such as "
                          "\"2025-06-01T20:15:00.000Z\".");
        const double late = std::chrono::duration<double>(now - request.at).count();
        // With the clock at 20:15:12, a command due at 20:15:00 is 12 s late and refused. Due at
        // 20:15:05 it is 7 s late and passes with its time in the past, which the player runs at
        // once. Exactly 10 s still passes.
        if (now - request.at > MQTT_LATEST)
            return Refuse(request, MQTT_TOO_LATE,
                          "The time " + UtcTimeText(request.at) + " is " + Seconds(late) +
                              " s past by this player's clock; a command more than 10 s late "
                              "is not done.");
        if (request.at - now > MQTT_FURTHEST_AHEAD)
            return Refuse(request, REMOTE_BAD_ARGUMENT,
                          "The time " + UtcTimeText(request.at) +
                              " is more than 24 hours ahead; a command is taken for the next "
                              "24 hours only.");
        request.timed = true;
    }
    // Cleared only here, after the last check; a request starts out refused.
    request.refused = false;
    return request;
}

// The ordered JSON writes members as they were added, so the id comes first. A refusal's members
// are put beside "ok", not nested in an object of their own.
std::string MqttReplyText(const MqttRequest& request, const RemoteRefusal* refusal)
{
    nlohmann::ordered_json reply;
    if (request.HasId())
        reply["id"] = request.id;
    reply["command"] = request.command;
    reply["ok"] = refusal == nullptr;
    if (refusal) {
        const nlohmann::ordered_json error = ErrorJson(refusal->code, refusal->reason);
        for (const auto& [key, value] : error.items())
            reply[key] = value;
    }
    return reply.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
