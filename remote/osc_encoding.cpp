/*
 * Builds OSC packets with liblo and returns them as plain byte vectors. Each public function fills
 * a message, and Serialised turns it into bytes and frees it; several state messages go through a
 * bundle instead. Both ways end in Taken, which copies liblo's buffer and frees it, so no liblo
 * memory reaches the caller.
 */
#include "remote/osc_encoding.h"

#include "remote/osc_requests.h"

#include <cstdlib>

#include <lo/lo.h>

namespace {

// liblo's serialised packets are malloc'ed.
OscBytes Taken(void* data, std::size_t size)
{
    // A failed serialisation comes out as an empty packet, the same result OscState gives for no
    // messages.
    if (data == nullptr)
        return {};
    const auto* bytes = static_cast<const unsigned char*>(data);
    OscBytes packet(bytes, bytes + size);
    std::free(data);
    return packet;
}

// Takes over `message` and frees it, so the caller must not use it afterwards.
OscBytes Serialised(lo_message message, const std::string& address)
{
    std::size_t size = 0;
    void* data = lo_message_serialise(message, address.c_str(), nullptr, &size);
    lo_message_free(message);
    return Taken(data, size);
}

lo_message StateMessageOf(const StateMessage& state)
{
    // The caller owns the new message and must free it or hand it to a bundle.
    lo_message message = lo_message_new();
    for (const StateArgument& argument : state.arguments) {
        switch (argument.type) {
        case StateArgument::Type::INT:
            lo_message_add_int32(message, argument.integer);
            break;
        case StateArgument::Type::FLOAT:
            // The value narrows to OSC's 32-bit float, so digits beyond that precision are lost.
            lo_message_add_float(message, static_cast<float>(argument.real));
            break;
        case StateArgument::Type::STRING:
            lo_message_add_string(message, argument.text.c_str());
            break;
        }
    }
    return message;
}

} // namespace

OscBytes OscReply(const std::string& name)
{
    lo_message message = lo_message_new();
    lo_message_add_string(message, "ok");
    return Serialised(message, OSC_REPLY_PREFIX + name);
}

OscBytes OscError(const std::string& address, const std::string& reason)
{
    lo_message message = lo_message_new();
    lo_message_add_string(message, address.c_str());
    lo_message_add_string(message, reason.c_str());
    return Serialised(message, OSC_ERROR_ADDRESS);
}

OscBytes OscState(const std::vector<StateMessage>& messages)
{
    if (messages.empty())
        return {};
    // A single message goes out bare, without a bundle around it.
    if (messages.size() == 1)
        return Serialised(StateMessageOf(messages[0]), OSC_STATE_PREFIX + messages[0].name);
    lo_bundle bundle = lo_bundle_new(LO_TT_IMMEDIATE);
    for (const StateMessage& state : messages) {
        // The bundle takes its own hold of the message and a copy of the
        // address.
        lo_bundle_add_message(bundle, (OSC_STATE_PREFIX + state.name).c_str(),
                              StateMessageOf(state));
    }
    std::size_t size = 0;
    void* data = lo_bundle_serialise(bundle, nullptr, &size);
    // The recursive form also frees the messages inside, which nothing else here does; the
    // serialised data is a separate buffer and stays valid for Taken.
    lo_bundle_free_recursive(bundle);
    return Taken(data, size);
}
