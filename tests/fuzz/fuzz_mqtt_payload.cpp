// An MQTT message as a player reads it: the topic (up to the first NUL),
// one byte of flags (retained or not, and how far the clock is from a round
// time), then the payload. Whatever comes must end in a command or in a
// refusal with its word and sentence, and the reply must be JSON.
#include "fuzz_input.h"
#include "remote/mqtt_requests.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

// The session's result words live with the session, which this target does
// not build; the JSON of a refusal links to them but no call here reaches
// them.
const char* ResultCodeName(ResultCode)
{
    return "session";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string topic = TakeCString(input);
    const unsigned char flags = input.empty() ? 0 : static_cast<unsigned char>(input.front());
    if (!input.empty())
        input.remove_prefix(1);
    WallClock::time_point now;
    ParseUtcTime("2025-06-01T20:15:00Z", now);
    now += std::chrono::milliseconds(37 * (flags >> 1));
    const MqttRequest request = ReadMqttRequest(TopicCommand(topic), input, flags & 1, now);
    if (request.refused && (request.refusal.code.empty() || request.refusal.reason.empty()))
        std::abort();
    if (!request.refused && request.timed &&
        (request.at < now - MQTT_LATEST || request.at > now + MQTT_FURTHEST_AHEAD))
        std::abort();
    const std::string reply = MqttReplyText(request, request.refused ? &request.refusal : nullptr);
    if (nlohmann::json::parse(reply, nullptr, false).is_discarded())
        std::abort();
    return 0;
}
